#include "host/commands/EditorCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "client/Bundle.h"
#include "client/HostUnit.h"
#include "client/RealTimePlayer.h"
#include "client/ViewEntry.h"
#include "host/render/AudioFileSource.h"
#include "host/unit/BundleSearch.h"
#include "host/unit/UnitChoices.h"
#include "platform/MainQueue.h"

namespace velmora::host {

using velmora::client::Bundle;
using velmora::client::HostUnit;
using velmora::client::RealTimePlayer;
using velmora::client::ViewEntry;

namespace {

// Ctrl+C wakes the loop through a pipe: the only thing a signal handler may safely do.
int wakePipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(wakePipe[1], &byte, 1);
}

class SignalWake {
  public:
    SignalWake() {
        if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe failed");
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~SignalWake() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
        close(wakePipe[0]);
        close(wakePipe[1]);
        wakePipe[0] = wakePipe[1] = -1;
    }
    int fd() const { return wakePipe[0]; }

  private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

// The editor's handle, destroyed through the bundle's own entry.
struct ViewCloser {
    ZamViewDestroyFn destroy;
    void operator()(ZamEditorView* v) const {
        if (v) destroy(v);
    }
};

}  // namespace

int runEditor(const EditorOptions& o) {
    if (o.block < 1 || o.block > 65536) throw std::runtime_error("--block takes 1 to 65536 frames");
    std::unique_ptr<RealTimePlayer> player;
    if (o.play) player = std::make_unique<RealTimePlayer>(std::make_unique<AudioFileSource>(*o.play), o.block);

    const Bundle bundle = openBundle(o.bundlePath);
    HostUnit unit(bundle);
    unit.setStreamFormats(player ? player->sampleRate() : 48000.0,
                          player ? static_cast<UInt32>(player->channels()) : 2);
    unit.setMaximumFrames(o.block);
    applyChoices(unit, o.preset, o.settings);
    unit.initialize();

    const ViewEntry entry(unit.unit());
    SignalWake wake;
    std::unique_ptr<ZamEditorView, ViewCloser> view(entry.create(unit.unit(), 0), ViewCloser{entry.destroy});
    if (!view) throw std::runtime_error("cannot open the editor window (is DISPLAY set?)");
    if (player) player->start(unit.unit());

    // A file that fails while it plays ends the playing, not the editor; it is said once.
    bool failureShown = false;
    const auto showFailure = [&] {
        if (!player || failureShown) return;
        if (const auto failure = player->failure()) {
            std::fprintf(stderr, "velmora: playing stopped: %s\n", failure->c_str());
            failureShown = true;
        }
    };
    for (;;) {
        const int wait = entry.idle(view.get());
        if (wait < 0) break;
        showFailure();
        pollfd fds[3] = {{entry.fd(view.get()), POLLIN, 0}, {zam_main_queue_fd(), POLLIN, 0}, {wake.fd(), POLLIN, 0}};
        if (::poll(fds, 3, wait) > 0 && (fds[2].revents & POLLIN)) break;
    }
    // The renderer stops before the editor and the unit go.
    if (player) player->stop();
    showFailure();
    view.reset();
    return 0;
}

}  // namespace velmora::host
