/*
 * Embeds the unit's own editor view in a host's X11 window and answers the host's gui, timer and
 * descriptor callbacks for it. The gui table's create entry builds an Editor into the plug-in's
 * slot, set_parent attaches its container and starts the callbacks, and destroy empties the slot.
 * While attached, timer and descriptor callbacks alike end in one idle call on the view. Edits
 * made in the view come back as Audio Unit events and go on to the plug-in, and size changes come
 * back through onResize, which resizes the container before it asks the host to follow.
 */
#include "clap/Editor.h"

#include <cstring>
#include <stdexcept>

#include "clap/Extensions.h"
#include "clap/Plugin.h"
#include "platform/MainQueue.h"
#include "wrapper/EditorEdits.h"

namespace velmora::clap {

namespace {

// How often the host's loop calls the editor when no descriptor wakes it: the meter's pace.
constexpr uint32_t kIdleMilliseconds = 16;

// The editor draws at 0.5 to 4 device pixels per point; other scales are refused.
bool usableScale(double scale) { return scale >= 0.5 && scale <= 4.0; }

}  // namespace

// Built unmapped at once, so that the host learns its size before it gives a window.
Editor::Editor(Plugin& plugin, double scale) : plugin_(plugin) {
    AudioUnit unit = plugin_.unit();
    entry_ = std::make_unique<velmora::client::ViewEntry>(unit);
    container_ = std::make_unique<velmora::wrapper::Container>(0);
    view_ = entry_->create(unit, container_->window());
    // A constructor that throws never reaches ~Editor, but no view exists yet and the unique_ptr
    // members free themselves.
    if (!view_) throw std::runtime_error("the editor could not open its window");
    // The gui table's create entry passes 0.0, which is refused here, so the view keeps its own
    // scale until the host sends one.
    if (usableScale(scale)) entry_->setBacking(view_, scale);
    entry_->setResizeHook(view_, &Editor::onResize, this);
    // Read after the scale is set, so the first size the host sees is already the scaled one.
    entry_->size(view_, &width_, &height_);
    container_->resize(width_, height_);
    try {
        listener_ = velmora::wrapper::listenToEditorEdits(unit, plugin_.editableParameters(), &Editor::onEvent, this);
    } catch (...) {
        // The destructor does not run when the constructor throws, and view_ is a raw pointer, so
        // it is destroyed by hand while entry_ still exists.
        entry_->destroy(view_);
        throw;
    }
}

Editor::~Editor() {
    // Unregisters first, while the view and the descriptor it gave the host still exist.
    stopLoop();
    // The listener holds this as its context, so it goes before the view whose edits it hears.
    if (listener_) AUListenerDispose(listener_);
    if (view_) entry_->destroy(view_);
    container_.reset();  // after the editor's window inside it
    entry_.reset();
}

// Succeeds once per editor: a zero window or a second call returns false, so the timer and
// descriptors are not registered twice over the stored ones.
bool Editor::setParent(unsigned long window) {
    if (!window || attached_) return false;
    container_->attach(window);
    attached_ = true;
    startLoop();
    return true;
}

// A scale out of range, such as 0 or 5, returns false and leaves the view as it was.
bool Editor::setScale(double scale) {
    if (!usableScale(scale)) return false;
    // The new size reaches the host through onResize, as the drawer's does.
    entry_->setBacking(view_, scale);
    return true;
}

void Editor::keepSize() { container_->resize(width_, height_); }

void Editor::idle() { entry_->idle(view_); }

// Tries the timer and the descriptors independently, so a host that offers only one of them still
// drives the editor. The timer_ and fds_ members record only what the host accepted.
void Editor::startLoop() {
    const clap_host_t* host = plugin_.host();
    if (auto* timers = plugin_.hostExtension<clap_host_timer_support_t>(CLAP_EXT_TIMER_SUPPORT))
        if (!timers->register_timer(host, kIdleMilliseconds, &timer_)) timer_ = CLAP_INVALID_ID;
    if (auto* fds = plugin_.hostExtension<clap_host_posix_fd_support_t>(CLAP_EXT_POSIX_FD_SUPPORT)) {
        // The view's own descriptor and the main queue's. A slot stays -1 when its descriptor is
        // negative or the host refuses it.
        const int wanted[2] = {entry_->fd(view_), zam_main_queue_fd()};
        for (int i = 0; i < 2; ++i)
            if (wanted[i] >= 0 && fds->register_fd(host, wanted[i], CLAP_POSIX_FD_READ)) fds_[i] = wanted[i];
    }
}

// Unregisters exactly what startLoop recorded, then resets the records, so a second call, or a
// call for an editor that never got a window, asks nothing of the host.
void Editor::stopLoop() {
    const clap_host_t* host = plugin_.host();
    if (timer_ != CLAP_INVALID_ID)
        if (auto* timers = plugin_.hostExtension<clap_host_timer_support_t>(CLAP_EXT_TIMER_SUPPORT))
            timers->unregister_timer(host, timer_);
    timer_ = CLAP_INVALID_ID;
    if (auto* fds = plugin_.hostExtension<clap_host_posix_fd_support_t>(CLAP_EXT_POSIX_FD_SUPPORT))
        for (int& fd : fds_)
            if (fd >= 0) fds->unregister_fd(host, fd);
    fds_[0] = fds_[1] = -1;
}

void Editor::onResize(void* self, int width, int height) {
    auto* e = static_cast<Editor*>(self);
    // Refuses empty sizes and ends the echo of a size already known.
    if (width <= 0 || height <= 0 || (width == e->width_ && height == e->height_)) return;
    // Stored before the container is resized, so a nested report of the same size returns at the
    // check above.
    e->width_ = width;
    e->height_ = height;
    e->container_->resize(width, height);
    // Before it is attached, the host learns the size by asking for it, so no request is sent.
    if (!e->attached_) return;
    if (auto* gui = e->plugin_.hostExtension<clap_host_gui_t>(CLAP_EXT_GUI))
        gui->request_resize(e->plugin_.host(), static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

// Turns the view's events into plug-in calls. The three kinds handled name their parameter in
// mArgument.mParameter, and the value is used only for a value change.
void Editor::onEvent(void* self, void*, const AudioUnitEvent* event, UInt64, AudioUnitParameterValue value) {
    Plugin& plugin = static_cast<Editor*>(self)->plugin_;
    const AudioUnitParameterID id = event->mArgument.mParameter.mParameterID;
    switch (event->mEventType) {
    case kAudioUnitEvent_ParameterValueChange: plugin.editorEdited(id, value); break;
    case kAudioUnitEvent_BeginParameterChangeGesture: plugin.editorGesture(id, true); break;
    case kAudioUnitEvent_EndParameterChangeGesture: plugin.editorGesture(id, false); break;
    default: break;
    }
}

namespace {

Plugin& self(const clap_plugin_t* p) { return Plugin::of(p); }

// Accepts only embedded X11; a null api name or a floating window is refused.
bool isX11(const char* api, bool floating) { return api && std::strcmp(api, CLAP_WINDOW_API_X11) == 0 && !floating; }

// The entries are bound by position, in the order of clap_plugin_gui_t. Several share a signature
// (can_resize, show and hide; get_size and adjust_size), so swapping them would still compile but
// answer the wrong call.
const clap_plugin_gui_t kGui{
    [](const clap_plugin_t*, const char* api, bool floating) { return isX11(api, floating); },
    [](const clap_plugin_t*, const char** api, bool* floating) {
        if (!api || !floating) return false;
        *api = CLAP_WINDOW_API_X11;
        *floating = false;
        return true;
    },
    [](const clap_plugin_t* p, const char* api, bool floating) {
        Plugin& plugin = self(p);
        // Refused before anything is built: another window system, a second editor while one
        // exists, or a call off the main thread.
        if (!isX11(api, floating) || plugin.editor() || !plugin.onMainThreadNow()) return false;
        // The host calls through a C table, so an exception from the constructor must end here.
        try {
            plugin.editorSlot() = std::make_unique<Editor>(plugin, 0.0);
        } catch (const std::exception&) {
            return false;  // no display, or no editor in the bundle
        }
        return true;
    },
    [](const clap_plugin_t* p) { self(p).editorSlot().reset(); },
    [](const clap_plugin_t* p, double scale) { return self(p).editor() && self(p).editor()->setScale(scale); },
    [](const clap_plugin_t* p, uint32_t* width, uint32_t* height) {
        const Editor* e = self(p).editor();
        if (!e || !width || !height) return false;
        *width = static_cast<uint32_t>(e->width());
        *height = static_cast<uint32_t>(e->height());
        return true;
    },
    // The editor sets its own size (drawer, scale); a host's drag is answered with it.
    [](const clap_plugin_t*) { return false; },
    [](const clap_plugin_t*, clap_gui_resize_hints_t*) { return false; },
    [](const clap_plugin_t* p, uint32_t* width, uint32_t* height) {
        // Here the host proposes a size in width and height, and both are overwritten with the
        // editor's own.
        const Editor* e = self(p).editor();
        if (!e || !width || !height) return false;
        *width = static_cast<uint32_t>(e->width());
        *height = static_cast<uint32_t>(e->height());
        return true;
    },
    [](const clap_plugin_t* p, uint32_t width, uint32_t height) {
        Editor* e = self(p).editor();
        if (!e) return false;
        // Puts the container back to the editor's size, then reports whether the host had asked
        // for just that. With an editor of 800 by 600, a request for 900 by 600 returns false and
        // the container stays at 800 by 600.
        e->keepSize();
        return width == static_cast<uint32_t>(e->width()) && height == static_cast<uint32_t>(e->height());
    },
    [](const clap_plugin_t* p, const clap_window_t* window) {
        Editor* e = self(p).editor();
        // The api name is checked before x11 is read, because the window handle is a union.
        return e && window && window->api && std::strcmp(window->api, CLAP_WINDOW_API_X11) == 0 &&
               e->setParent(window->x11);
    },
    [](const clap_plugin_t*, const clap_window_t*) { return false; },
    [](const clap_plugin_t*, const char*) {},
    [](const clap_plugin_t* p) { return self(p).editor() != nullptr; },
    [](const clap_plugin_t* p) { return self(p).editor() != nullptr; },
};

// The timer ID is ignored, since startLoop registers a single timer.
const clap_plugin_timer_support_t kTimer{[](const clap_plugin_t* p, clap_id) {
    if (Editor* e = self(p).editor()) e->idle();
}};

// Which descriptor woke the host does not matter: either one leads to the same idle call.
const clap_plugin_posix_fd_support_t kFd{[](const clap_plugin_t* p, int, clap_posix_fd_flags_t) {
    if (Editor* e = self(p).editor()) e->idle();
}};

}  // namespace

// Needs a non-null id, as strcmp reads it at once; findExtension checks that before it comes here.
const void* findEditorExtension(const char* id) {
    if (std::strcmp(id, CLAP_EXT_GUI) == 0) return &kGui;
    if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &kTimer;
    if (std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0) return &kFd;
    return nullptr;
}

}  // namespace velmora::clap
