/*
 * Opens the unit's editor and keeps it running, with a file played through the unit if asked. A
 * file to be heard is handed over to runLive as a whole; otherwise runEditor builds the unit, the
 * window and an optional RealTimePlayer here and gives control to runMainLoop. Player and window
 * work on the same unit, so the order of setup and teardown matters.
 */
#include "host/commands/EditorCommand.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "client/Bundle.h"
#include "client/HostUnit.h"
#include "client/RealTimePlayer.h"
#include "host/commands/EditorWindow.h"
#include "host/commands/LiveCommand.h"
#include "host/commands/SignalWake.h"
#include "host/render/AudioFileSource.h"
#include "host/unit/BundleSearch.h"
#include "host/unit/UnitChoices.h"
#include "live/JackClient.h"

namespace velmora::host {

using velmora::client::Bundle;
using velmora::client::HostUnit;
using velmora::client::RealTimePlayer;

namespace {

// A file heard: the live client with the editor, its outputs on the system's playback ports,
// nothing remembered.
int playThroughJack(const EditorOptions& o) {
    LiveOptions live;
    live.bundlePath = o.bundlePath;
    live.preset = o.preset;
    live.settings = o.settings;
    live.play = o.play;
    live.remember = false;
    live.fresh = true;
    live.connect = true;
    try {
        return runLive(live);
    } catch (const velmora::live::NoJackServer& e) {
        // Only a missing JACK server gets this hint, since silent playing does without one; other
        // errors pass unchanged.
        throw std::runtime_error(std::string(e.what()) + "; or add --silent to play unheard");
    }
}

}  // namespace

int runEditor(const EditorOptions& o) {
    if (o.block < 1 || o.block > 65536) throw std::runtime_error("--block takes 1 to 65536 frames");
    if (o.silent && !o.play) throw std::runtime_error("--silent goes with --play");
    if (o.play && !o.silent) return playThroughJack(o);
    std::unique_ptr<RealTimePlayer> player;
    // Made before the unit because the file's rate and channel count set the stream format;
    // without a file it is 48000 Hz stereo.
    if (o.play) player = std::make_unique<RealTimePlayer>(std::make_unique<AudioFileSource>(*o.play), o.block);

    const Bundle bundle = openBundle(o.bundlePath);
    HostUnit unit(bundle);
    unit.setStreamFormats(player ? player->sampleRate() : 48000.0,
                          player ? static_cast<UInt32>(player->channels()) : 2);
    unit.setMaximumFrames(o.block);
    applyChoices(unit, o.preset, o.settings);
    unit.initialize();

    SignalWake wake;
    // Held by pointer so that it can be destroyed explicitly below, while the unit still exists.
    auto window = std::make_unique<EditorWindow>(unit.unit());
    if (player) player->start(unit.unit());

    // A file that fails while it plays ends the playing, not the editor; it is said once.
    bool failureShown = false;
    // Returns true on both paths, so a failed file never makes runMainLoop stop.
    const auto showFailure = [&] {
        if (!player || failureShown) return true;
        if (const auto failure = player->failure()) {
            std::fprintf(stderr, "velmora: playing stopped: %s\n", failure->c_str());
            failureShown = true;
        }
        return true;
    };
    runMainLoop(window.get(), wake, 250, showFailure);
    // The renderer stops before the editor and the unit go.
    if (player) player->stop();
    // Catches a failure that came after the loop's last look; one already shown is not repeated.
    showFailure();
    window.reset();
    return 0;
}

}  // namespace velmora::host
