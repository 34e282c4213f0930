#pragma once

#include <functional>
#include <memory>

#include "client/ViewEntry.h"
#include "host/commands/SignalWake.h"

namespace velmora::host {

// The unit's editor in a top-level window, opened through the bundle's view entry as a host
// opens it. Throws std::runtime_error when there is no display.
class EditorWindow {
  public:
    explicit EditorWindow(AudioUnit unit);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // Draws and handles what is due; the milliseconds until it wants to run again, or < 0 once
    // the window is closed.
    int idle();
    int fd() const;

  private:
    velmora::client::ViewEntry entry_;
    ZamEditorView* view_ = nullptr;
};

enum class LoopEnd { WindowClosed, Signal, Stopped };

// Runs the window (when there is one) and the platform's main queue until the window closes, a
// stop signal comes or `look` returns false. `look` runs at least every `everyMs` (> 0) and whenever a
// note wakes the loop.
LoopEnd runMainLoop(EditorWindow* window, SignalWake& wake, int everyMs, const std::function<bool()>& look);

}  // namespace velmora::host
