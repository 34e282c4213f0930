/*
 * Presents the editor to a VST3 host as a view that can be opened and closed repeatedly. The
 * constructor builds the editor and its container window, so getSize can answer before attached
 * hands the container the host's window and starts the loop callbacks, which both end in idle.
 * Edits travel out through onEvent to the effect, and size changes through onResize to the
 * container and the host's frame. removed tears the editor down and a later attached builds it
 * again, while the size, the scale and the frame stay in this object.
 */
#include "vst3/EditorView.h"

#include <cstring>
#include <stdexcept>

#include "platform/MainQueue.h"
#include "wrapper/EditorEdits.h"
#include "vst3/Effect.h"

namespace velmora::vst3 {

using namespace vst3_abi;

namespace {

// How often the host's loop calls the editor when no descriptor wakes it: the meter's pace.
constexpr linux::TimerInterval kIdleMilliseconds = 16;

}  // namespace

EditorView::EditorView(Effect& effect) : effect_(effect) {
    effect_.addRef();
    build();
}

// The effect's reference goes last, since the editor and its listener work on the effect's unit
// until tearDown is done.
EditorView::~EditorView() {
    tearDown();
    if (frame_) frame_->release();
    effect_.release();
}

// Each interface is a separate base with its own address, so the cast must match the requested ID.
// An unknown ID leaves null in obj and takes no reference.
tresult EditorView::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    void* found = nullptr;
    if (FUnknown::iid.is(iid) || IPlugView::iid.is(iid))
        found = static_cast<IPlugView*>(this);
    else if (IPlugViewContentScaleSupport::iid.is(iid))
        found = static_cast<IPlugViewContentScaleSupport*>(this);
    else if (linux::IEventHandler::iid.is(iid))
        found = static_cast<linux::IEventHandler*>(this);
    else if (linux::ITimerHandler::iid.is(iid))
        found = static_cast<linux::ITimerHandler*>(this);
    *obj = found;
    if (!found) return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 EditorView::addRef() { return ++refs_; }

uint32 EditorView::release() {
    const uint32 left = --refs_;
    if (left == 0) delete this;
    return left;
}

// The editor is built unmapped at once, so that the host learns its size before it opens a window.
void EditorView::build() {
    AudioUnit unit = effect_.unit();
    entry_ = std::make_unique<velmora::client::ViewEntry>(unit);
    container_ = std::make_unique<velmora::wrapper::Container>(0);
    view_ = entry_->create(unit, container_->window());
    if (!view_) throw std::runtime_error("the editor could not open its window");
    // The scale goes in before the hook and the size query, so the first size read already
    // includes it.
    if (contentScale_ > 0) entry_->setBacking(view_, contentScale_);
    entry_->setResizeHook(view_, &EditorView::onResize, this);
    entry_->size(view_, &width_, &height_);
    container_->resize(width_, height_);
    listener_ = velmora::wrapper::listenToEditorEdits(unit, effect_.editableParameters(), &EditorView::onEvent, this);
}

// Every step checks for null, so this also clears a half-finished build and may run twice. The
// loop stops first, while the editor whose descriptor it watches still exists.
void EditorView::tearDown() {
    stopLoop();
    if (listener_) AUListenerDispose(listener_);
    listener_ = nullptr;
    if (view_) entry_->destroy(view_);
    view_ = nullptr;
    container_.reset();  // after the editor's window inside it
    entry_.reset();
}

tresult EditorView::isPlatformTypeSupported(FIDString type) {
    return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult EditorView::attached(void* parent, FIDString type) {
    if (!parent || isPlatformTypeSupported(type) != kResultTrue) return kInvalidArgument;
    if (attached_) return kResultFalse;
    try {
        if (!view_) build();  // removed before, opened again
    } catch (const std::exception&) {
        // Leaves no partial editor behind: view_ is null again, so the next attached starts with a
        // fresh build.
        tearDown();
        return kResultFalse;
    }
    // For this platform type the pointer's value is itself the X11 window ID; it is converted, not
    // dereferenced.
    container_->attach(reinterpret_cast<unsigned long>(parent));
    attached_ = true;
    startLoop();
    return kResultOk;
}

tresult EditorView::removed() {
    if (!attached_) return kResultFalse;
    // Cleared before the teardown so that a resize reported meanwhile is not sent to the host's
    // frame.
    attached_ = false;
    tearDown();
    return kResultOk;
}

// The run loop comes from the host's frame, so setFrame has to precede attached for the callbacks
// to be registered. The query hands over a reference, which stopLoop releases after unregistering.
void EditorView::startLoop() {
    void* obj = nullptr;
    if (!frame_ || frame_->queryInterface(linux::IRunLoop::iid.bytes, &obj) != kResultOk || !obj) return;
    loop_ = static_cast<linux::IRunLoop*>(obj);
    loop_->registerEventHandler(this, entry_->fd(view_));
    loop_->registerEventHandler(this, zam_main_queue_fd());
    loop_->registerTimer(this, kIdleMilliseconds);
}

void EditorView::stopLoop() {
    if (!loop_) return;
    loop_->unregisterTimer(this);
    loop_->unregisterEventHandler(this);
    loop_->release();
    loop_ = nullptr;
}

void EditorView::idle() {
    if (view_) entry_->idle(view_);
}

tresult EditorView::getSize(ViewRect* size) {
    if (!size) return kInvalidArgument;
    *size = ViewRect{0, 0, width_, height_};
    return kResultOk;
}

tresult EditorView::onSize(ViewRect* newSize) {
    if (!newSize) return kInvalidArgument;
    // The container keeps the editor's own size, whatever the host's window became.
    if (container_) container_->resize(width_, height_);
    return kResultOk;
}

// Keeps the proposed top-left corner and replaces the extent: at left 10, top 20, an 800 by 600
// editor gives right 810, bottom 620.
tresult EditorView::checkSizeConstraint(ViewRect* rect) {
    if (!rect) return kInvalidArgument;
    rect->right = rect->left + width_;
    rect->bottom = rect->top + height_;
    return kResultOk;
}

// NaN fails the range test too. With no editor built the factor is only stored, and build applies
// it.
tresult EditorView::setContentScaleFactor(ScaleFactor factor) {
    // The editor draws at 0.5 to 4 device pixels per point; other factors are refused.
    if (!(factor >= 0.5f && factor <= 4.0f)) return kResultFalse;
    contentScale_ = factor;
    // The new size reaches the host through onResize, as the drawer's does.
    if (view_) entry_->setBacking(view_, contentScale_);
    return kResultTrue;
}

// The new frame is retained before the old one is released, so passing the same frame again cannot
// drop its last reference.
tresult EditorView::setFrame(IPlugFrame* frame) {
    if (frame) frame->addRef();
    if (frame_) frame_->release();
    frame_ = frame;
    return kResultOk;
}

// The new size is stored before resizeView because the host may call onSize or getSize from within
// it, and both answer from these fields.
void EditorView::onResize(void* self, int width, int height) {
    auto* v = static_cast<EditorView*>(self);
    if (width <= 0 || height <= 0 || (width == v->width_ && height == v->height_)) return;
    v->width_ = width;
    v->height_ = height;
    if (v->container_) v->container_->resize(width, height);
    ViewRect rect{0, 0, width, height};
    if (v->frame_ && v->attached_) v->frame_->resizeView(v, &rect);
}

void EditorView::onEvent(void* self, void*, const AudioUnitEvent* event, UInt64, AudioUnitParameterValue value) {
    auto* v = static_cast<EditorView*>(self);
    const AudioUnitParameterID id = event->mArgument.mParameter.mParameterID;
    switch (event->mEventType) {
    case kAudioUnitEvent_ParameterValueChange: v->effect_.editorEdited(id, value); break;
    case kAudioUnitEvent_BeginParameterChangeGesture: v->effect_.editorGesture(id, true); break;
    case kAudioUnitEvent_EndParameterChangeGesture: v->effect_.editorGesture(id, false); break;
    default: break;
    }
}

}  // namespace velmora::vst3
