/*
 * Hosts the unit live: JACK periods are rendered by a LiveRenderer while the main loop runs the
 * editor window and looks around at intervals. runLive builds the parts in order of dependence,
 * from file feed and client through unit and window to renderer, then activates the client and
 * connects its ports. The look callback follows rate changes, reports feed trouble and saves the
 * unit's state. Periods must be stopped before the window, renderer or unit is torn down.
 */
#include "host/commands/LiveCommand.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "client/HostUnit.h"
#include "host/commands/EditorWindow.h"
#include "host/commands/SignalWake.h"
#include "host/render/AudioFileSource.h"
#include "host/unit/BundleSearch.h"
#include "host/unit/RememberedState.h"
#include "host/unit/UnitChoices.h"
#include "live/FileFeed.h"
#include "live/JackClient.h"
#include "live/LiveRenderer.h"

namespace velmora::host {

using velmora::client::Bundle;
using velmora::client::HostUnit;
using velmora::live::FileFeed;
using velmora::live::JackClient;
using velmora::live::LiveRenderer;

namespace {

// The unit renders a period in slices of at most this many frames, whatever JACK's buffer
// size is or becomes.
constexpr unsigned kSliceFrames = 4096;
// How often the main loop looks at what the server said and saves a changed state.
constexpr int kLookMs = 250;

void say(const std::string& text) { std::fprintf(stderr, "velmora: %s\n", text.c_str()); }

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& n : names) text += (text.empty() ? "" : " ") + n;
    return text;
}

// A new server rate: the unit takes it between periods, never during one.
void followRate(const JackClient& client, LiveRenderer& renderer, HostUnit& unit, int channels, double& rate) {
    const double announced = client.announcedRate();
    if (announced <= 0 || announced == rate) return;
    if (!renderer.pause(2000)) return;  // no period came; look again later
    // An initialized audio unit refuses a new stream format, so it is uninitialized first and
    // initialized again before periods resume.
    AudioUnitUninitialize(unit.unit());
    unit.setStreamFormats(announced, static_cast<UInt32>(channels));
    unit.initialize();
    renderer.resume();
    say("JACK now runs at " + std::to_string(std::lround(announced)) + " Hz");
    // Stored last, so a change that was put off still differs from the announced rate and is tried
    // again at the next look.
    rate = announced;
}

}  // namespace

int runLive(const LiveOptions& o) {
    if (o.channels && *o.channels != 1 && *o.channels != 2) throw std::runtime_error("--channels takes 1 or 2");
    if (o.play && !o.from.empty())
        throw std::runtime_error("--from has nothing to connect while --play feeds the unit");

    std::unique_ptr<FileFeed> feed;
    if (o.play) feed = std::make_unique<FileFeed>(std::make_unique<AudioFileSource>(*o.play));
    // An explicit --channels wins, then the file's own count, then stereo.
    const int channels = o.channels.value_or(feed ? feed->channels() : 2);

    // Comes before the client, which is given note() to call: the pipe exists before the first
    // note and is closed only after the client has been destroyed.
    SignalWake wake;
    JackClient client({o.name, o.server, channels, !feed}, &SignalWake::note);
    double rate = client.sampleRate();
    // File rates are whole numbers, so JACK's is rounded before comparing. A 44100 Hz file at
    // 48000 Hz runs about 1.09 times too fast and sounds higher.
    if (feed && feed->sampleRate() != std::lround(rate))
        say(*o.play + " is at " + std::to_string(feed->sampleRate()) + " Hz and JACK at " +
            std::to_string(std::lround(rate)) + " Hz: it plays at JACK's rate, not resampled");

    const Bundle bundle = openBundle(o.bundlePath);
    HostUnit unit(bundle);
    unit.setStreamFormats(rate, static_cast<UInt32>(channels));
    unit.setMaximumFrames(kSliceFrames);
    RememberedState remembered(o.remember ? RememberedState::defaultPath() : "");
    // The remembered state goes in first and the command line's choices after it, so an explicit
    // preset or setting wins. A failed restore is reported and the run goes on.
    if (!o.fresh)
        if (const std::string problem = remembered.restore(unit); !problem.empty()) say(problem);
    applyChoices(unit, o.preset, o.settings);
    unit.initialize();

    std::unique_ptr<EditorWindow> window;
    if (!o.noEditor) window = std::make_unique<EditorWindow>(unit.unit());

    LiveRenderer renderer(unit.unit(), channels, kSliceFrames, feed.get());
    // However this ends, periods stop before the renderer and the unit go.
    struct Deactivation {
        JackClient& client;
        // Being declared last, this guard is destroyed first, also when one of the connect calls
        // below throws.
        ~Deactivation() { client.deactivate(); }
    } deactivation{client};
    client.activate(renderer);
    // JACK connects ports only for an active client, so every connection waits until after
    // activate().
    if (o.connect) client.connectToSystem();
    client.connectInputsFrom(o.from);
    client.connectOutputsTo(o.to);
    say("JACK client \"" + client.name() + "\" at " + std::to_string(std::lround(rate)) + " Hz, " +
        std::to_string(client.bufferSize()) + " frames: " + joined(client.inputPorts()) + (feed ? "" : " ") +
        joined(client.outputPorts()));
    std::fflush(stderr);

    bool feedFailureShown = false;
    long underrunsShown = 0;
    std::string saveProblem;
    // Returning false ends the loop as LoopEnd::Stopped, and only a vanished server does that.
    const auto look = [&] {
        if (client.serverGone()) return false;
        followRate(client, renderer, unit, channels, rate);
        if (feed && !feedFailureShown)
            if (const auto failure = feed->failure()) {
                say("playing stopped: " + *failure);
                feedFailureShown = true;
            }
        // The count is kept up to date but only the first rise is reported: going from 0 to 3
        // prints the message, going on to 7 does not.
        if (feed && feed->underruns() > underrunsShown) {
            if (underrunsShown == 0) say(*o.play + " is not read fast enough: gaps of silence");
            underrunsShown = feed->underruns();
        }
        // A state that cannot be written is said once, not every time round.
        if (const std::string problem = remembered.save(unit); problem != saveProblem) {
            if (!problem.empty()) say(problem);
            // A successful save stores an empty text here, so the same problem is reported again
            // if it returns later.
            saveProblem = problem;
        }
        return true;
    };
    const LoopEnd end = runMainLoop(window.get(), wake, kLookMs, look);

    // The guard calls this once more on the way out, so deactivate() has to accept a second call.
    client.deactivate();
    window.reset();
    // Catches changes made since the last look.
    if (const std::string problem = remembered.save(unit); !problem.empty()) say(problem);
    if (end == LoopEnd::Stopped) {
        say("the JACK server went away (" + client.goneReason() + "); stopping");
        return 1;
    }
    return 0;
}

}  // namespace velmora::host
