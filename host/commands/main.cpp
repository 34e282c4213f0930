// velmora: a command-line host for the Velmora bundle.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <sstream>

#include "host/commands/EditorCommand.h"
#include "host/render/ExitOnSignal.h"
#include "host/commands/GalleryCommand.h"
#include "host/commands/InfoCommand.h"
#include "host/commands/LiveCommand.h"
#include "host/commands/PresetCommand.h"
#include "host/commands/ProcessCommand.h"
#include "host/commands/SnapshotCommand.h"
#include "host/terminal/StandardOutput.h"
#include "host/commands/ValidateCommand.h"
#include "version/Version.h"

namespace {

// Declares the whole command line first, with options bound to fields of local structs, then
// parses once and hands the filled struct to the command that was named. CLI11 keeps references to
// those fields and writes through them during the parse, so they must outlive it. Returns the
// command's own status, CLI11's status for help, version or a usage error, or 1 when a command
// throws.
int run(int argc, char** argv) {
    CLI::App app{"velmora: runs the Velmora plug-in bundle from the command line"};
    // Exactly one command must be named; the program's name alone is a parse error, not a run that
    // does nothing.
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("velmora ") + velmora::version::kText);
    // Lets --bundle follow the subcommand as well as precede it.
    app.fallthrough();
    // Stays empty when the option is absent, which is distinct from an empty path. One variable
    // serves every command.
    std::optional<std::string> bundlePath;
    app.add_option("--bundle", bundlePath, "the Velmora.component folder (default: found beside velmora)");

    velmora::host::ProcessOptions process;
    CLI::App* processCmd = app.add_subcommand("process", "render an audio file (or the demo) through the plug-in");
    // Positional, so "process in.wav out.wav" gives two entries in the order typed. Whether they
    // are a pair or two inputs depends on --out-dir, which is not looked at during parsing.
    processCmd->add_option("files", process.files,
                           "IN OUT: an audio file (mono or stereo) and where to write the result, in the format "
                           "its extension names; with --out-dir, every file named is an input");
    processCmd->add_flag("--demo", process.demo, "process the built-in demo signal instead of a file");
    processCmd->add_option("--preset", process.preset, "factory preset by name or number");
    // Bound to a vector, so it takes several values and may be repeated: "--set COMP=7 MODE=MID"
    // adds two entries in that order, unsplit. It takes words up to the next option, so file names
    // belong before it.
    processCmd->add_option("--set", process.settings, "NAME=VALUE, e.g. \"COMP=7\" or \"MODE=MID\"");
    processCmd->add_option("--state", process.stateFile, "an .aupreset file to restore first");
    // capture_default_str reads the field at this point, so the help shows the struct's own
    // default and the number is kept in one place.
    processCmd->add_option("--block", process.block, "frames per render call")->capture_default_str();
    processCmd->add_flag("--bypass", process.bypass, "render with the unit bypassed");
    processCmd->add_option("--format", process.container, "output format: wav, aif, aiff, flac, ogg, opus or mp3");
    processCmd->add_option("--bits", process.sampleKind, "output samples of WAV, AIFF or FLAC: 16, 24, 32 or float");
    processCmd->add_option("--out-dir", process.outDir,
                           "write each input into this folder under its own name (created when missing)");
    processCmd->add_option("-j,--jobs", process.jobs, "files rendered at once with --out-dir (default: one per core)");
    processCmd->add_flag("--quiet", process.quiet, "no progress bar or summary");

    velmora::host::InfoOptions info;
    CLI::App* infoCmd = app.add_subcommand("info", "what a host learns of the unit through its properties");
    infoCmd->add_flag("--json", info.json, "print JSON for scripts");

    CLI::App* validateCmd = app.add_subcommand("validate", "check the unit the way a host's validation tool does");

    CLI::App* presetCmd = app.add_subcommand("preset", "save or show .aupreset files");
    // Preset is only a group: it needs save or show after it, and the dispatch below tests those
    // two instead of the group.
    presetCmd->require_subcommand(1);
    velmora::host::PresetSaveOptions save;
    CLI::App* saveCmd = presetCmd->add_subcommand("save", "write the unit's state as an .aupreset file");
    // A missing file is a usage error at parse time, so the command is not started without one.
    saveCmd->add_option("file", save.file, "the .aupreset file to write")->required();
    saveCmd->add_option("--preset", save.preset, "start from a factory preset, by name or number");
    saveCmd->add_option("--set", save.settings, "NAME=VALUE, e.g. \"COMP=7\" or \"MODE=MID\"");
    saveCmd->add_option("--name", save.name, "the preset name stored in the file");
    std::string showFile;
    CLI::App* showCmd = presetCmd->add_subcommand("show", "restore an .aupreset file and print its values");
    showCmd->add_option("file", showFile, "the .aupreset file to read")->required();

    std::string galleryFile;
    CLI::App* galleryCmd = app.add_subcommand("gallery", "draw every editor primitive onto one PNG sheet");
    galleryCmd->add_option("output", galleryFile, "the PNG file to write")->required();

    velmora::host::SnapshotOptions snapshot;
    CLI::App* snapshotCmd = app.add_subcommand("snapshot", "render the plug-in's editor panel into a PNG");
    snapshotCmd->add_option("output", snapshot.output, "the PNG file to write")->required();
    snapshotCmd->add_option("--preset", snapshot.preset, "factory preset by name or number");
    snapshotCmd->add_option("--set", snapshot.settings, "NAME=VALUE, e.g. \"COMP=7\" or \"MODE=MID\"");
    snapshotCmd->add_option("--drawer", snapshot.drawer, "open or closed (default: as last left)");
    // The target is an optional, so leaving the option out stays distinct from asking for a scale
    // of 1.
    snapshotCmd->add_option("--scale", snapshot.scale, "UI scale (default: the saved one)");
    snapshotCmd->add_option("--backing", snapshot.backing, "pixels per point of the screen")->capture_default_str();
    snapshotCmd->add_option("--meter", snapshot.meter, "play the tone that brings METER nearest to this dB");

    velmora::host::EditorOptions editor;
    CLI::App* editorCmd = app.add_subcommand("editor", "open the plug-in's editor in a window, as a host shows it");
    editorCmd->add_option("--preset", editor.preset, "factory preset by name or number");
    editorCmd->add_option("--set", editor.settings, "NAME=VALUE, e.g. \"COMP=7\" or \"MODE=MID\"");
    editorCmd->add_option("--play", editor.play, "render this file through the unit in real time, looped");
    editorCmd->add_flag("--silent", editor.silent,
                        "with --play: render at real-time pace with nowhere to play to, not through JACK");
    editorCmd->add_option("--block", editor.block, "frames per render call with --silent")->capture_default_str();

    velmora::host::LiveOptions live;
    CLI::App* liveCmd = app.add_subcommand("live", "run the plug-in as a JACK client (jackd or PipeWire), live");
    liveCmd->add_option("--preset", live.preset, "factory preset by name or number");
    liveCmd->add_option("--set", live.settings, "NAME=VALUE, e.g. \"COMP=7\" or \"MODE=MID\"");
    liveCmd->add_option("--play", live.play, "loop this file through the unit instead of the input ports");
    liveCmd->add_option("--channels", live.channels, "1 (mono ports) or 2 (stereo; the default, or the file's)");
    liveCmd->add_option("--name", live.name, "the JACK client's name")->capture_default_str();
    liveCmd->add_option("--server", live.server, "the JACK server's name (default: $JACK_DEFAULT_SERVER or default)");
    liveCmd->add_flag("--connect", live.connect, "connect to the system's capture and playback ports");
    liveCmd->add_option("--from", live.from, "a JACK port to connect into the inputs (again for each channel)");
    liveCmd->add_option("--to", live.to, "a JACK port to connect the outputs to (again for each channel)");
    liveCmd->add_flag("--no-editor", live.noEditor, "headless: no window");
    liveCmd->add_flag("--fresh", live.fresh, "start from the defaults, not the state remembered from the last run");

    // Parsing has a try of its own because CLI11 also reports help and version by throwing.
    // ParseError is a std::exception too, so the handler further down would print a help request
    // as an error and return 1.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version go through stdio like every other report, so that a failed write is caught.
        std::ostringstream out;
        // Only the first stream is replaced: help and version text lands in out, while usage
        // errors still go to std::cerr and leave out empty. The status is 0 for help and version
        // and non-zero for a usage error.
        const int status = app.exit(e, out);
        std::fputs(out.str().c_str(), stdout);
        return status;
    }

    // The bundle path is copied in the branches, after the parse, because the parse is what fills
    // it; a copy made beside the declarations would be empty.
    try {
        if (processCmd->parsed()) {
            process.bundlePath = bundlePath;
            return velmora::host::runProcess(process);
        }
        if (infoCmd->parsed()) {
            info.bundlePath = bundlePath;
            return velmora::host::runInfo(info);
        }
        if (validateCmd->parsed()) return velmora::host::runValidate(bundlePath);
        // A nested command marks its parent as parsed too, so only the inner one tells save from
        // show.
        if (saveCmd->parsed()) {
            save.bundlePath = bundlePath;
            return velmora::host::runPresetSave(save);
        }
        if (showCmd->parsed()) return velmora::host::runPresetShow(bundlePath, showFile);
        if (galleryCmd->parsed()) return velmora::host::runGallery(galleryFile, bundlePath);
        if (snapshotCmd->parsed()) {
            snapshot.bundlePath = bundlePath;
            return velmora::host::runSnapshot(snapshot);
        }
        if (liveCmd->parsed()) {
            live.bundlePath = bundlePath;
            return velmora::host::runLive(live);
        }
        if (editorCmd->parsed()) {
            editor.bundlePath = bundlePath;
            return velmora::host::runEditor(editor);
        }
    } catch (const std::exception& e) {
        // Errors go to stderr, which keeps stdout for results such as the JSON of info. Returning
        // instead of exiting lets main still check the output.
        std::fprintf(stderr, "velmora: %s\n", e.what());
        return 1;
    }
    // A successful parse has named a command, so one of the branches above has already returned.
    return 0;
}

}  // namespace

// The three set-up calls act on the whole process and so come before run. Because run returns a
// status on help, usage errors and command failures alike, checkStandardOutput sees the outcome of
// each of them and has the last word on the exit status.
int main(int argc, char** argv) {
    // Before anything is opened or written: no output takes a standard descriptor's place, and
    // no signal ends the program with a temporary file left.
    velmora::host::reserveStandardDescriptors();
    velmora::host::exitCleanlyOnSignals();
    // From here on, a command whose lines should be seen while it works has to flush, as
    // runValidate does after each check.
    velmora::host::bufferStandardOutput();
    return velmora::host::checkStandardOutput(run(argc, argv));
}
