#pragma once

#include <clap/clap.h>

#include <memory>

#include "client/ViewEntry.h"
#include "platform/ParameterListeners.h"
#include "wrapper/Container.h"

namespace velmora::clap {

class Plugin;

// The product editor as a CLAP gui: built from the bundle's editor entry on the plug-in's own
// unit, embedded in the host's X11 window and driven only by the host's timer and descriptor
// callbacks (timer-support, posix-fd-support), with no thread of its own. A new size (drawer,
// scale) goes to the host as a resize request. Every call is on the main thread.
class Editor {
  public:
    // Throws std::runtime_error when the editor cannot be built (no display, no entry).
    Editor(Plugin& plugin, double scale);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    bool setParent(unsigned long window);
    bool setScale(double scale);
    int width() const { return width_; }
    int height() const { return height_; }
    // Keeps the editor's own size, whatever the host's window became.
    void keepSize();
    void idle();

  private:
    void startLoop();
    void stopLoop();
    static void onEvent(void* self, void* object, const AudioUnitEvent* event, UInt64, AudioUnitParameterValue value);
    static void onResize(void* self, int width, int height);

    Plugin& plugin_;
    std::unique_ptr<velmora::client::ViewEntry> entry_;
    std::unique_ptr<velmora::wrapper::Container> container_;
    ZamEditorView* view_ = nullptr;
    AUEventListenerRef listener_ = nullptr;
    int width_ = 0, height_ = 0;
    bool attached_ = false;
    // What the host's loop knows of the editor, to unregister when it goes.
    clap_id timer_ = CLAP_INVALID_ID;
    int fds_[2] = {-1, -1};
};

}  // namespace velmora::clap
