#pragma once

#include <memory>

#include "client/ViewEntry.h"
#include "platform/ParameterListeners.h"
#include "vst3/abi/Controller.h"
#include "vst3/abi/View.h"
#include "wrapper/Container.h"

namespace velmora_vst3 {

class Effect;

// The product editor as a VST3 view: built from the bundle's editor entry on the effect's own
// unit, embedded in the host's window (X11EmbedWindowID) and driven only by the host's run loop,
// from a timer and the editor's descriptors. Edits reach the host as edits of the controller;
// a new size (drawer, scale) goes to the host through its frame. Every call is on the UI thread.
class EditorView final : public vst3::IPlugView,
                         public vst3::IPlugViewContentScaleSupport,
                         public vst3::linux::IEventHandler,
                         public vst3::linux::ITimerHandler {
  public:
    // Throws std::runtime_error when the editor cannot be built (no display, no entry).
    explicit EditorView(Effect& effect);

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 addRef() override;
    vst3::uint32 release() override;

    vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override;
    vst3::tresult attached(void* parent, vst3::FIDString type) override;
    vst3::tresult removed() override;
    vst3::tresult onWheel(float) override { return vst3::kResultFalse; }
    vst3::tresult onKeyDown(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultFalse; }
    vst3::tresult onKeyUp(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultFalse; }
    vst3::tresult getSize(vst3::ViewRect* size) override;
    vst3::tresult onSize(vst3::ViewRect* newSize) override;
    vst3::tresult onFocus(vst3::TBool) override { return vst3::kResultOk; }
    vst3::tresult setFrame(vst3::IPlugFrame* frame) override;
    // The editor sets its own size (drawer, scale); a host's drag is answered with it.
    vst3::tresult canResize() override { return vst3::kResultFalse; }
    vst3::tresult checkSizeConstraint(vst3::ViewRect* rect) override;

    // The host's scale for its window's screen, kept for an editor built again after removed().
    vst3::tresult setContentScaleFactor(ScaleFactor factor) override;

    void onFDIsSet(vst3::linux::FileDescriptor) override { idle(); }
    void onTimer() override { idle(); }

  private:
    ~EditorView();
    void build();
    void tearDown();
    void idle();
    void startLoop();
    void stopLoop();
    static void onEvent(void* self, void* object, const AudioUnitEvent* event, UInt64, AudioUnitParameterValue value);
    static void onResize(void* self, int width, int height);

    Effect& effect_;
    vst3::uint32 refs_ = 1;
    vst3::IPlugFrame* frame_ = nullptr;
    vst3::linux::IRunLoop* loop_ = nullptr;  // while attached
    std::unique_ptr<client::ViewEntry> entry_;
    std::unique_ptr<wrapper::Container> container_;
    ZamEditorView* view_ = nullptr;
    AUEventListenerRef listener_ = nullptr;
    int width_ = 0, height_ = 0;
    double contentScale_ = 0.0;  // 0 until the host tells one: the desktop's Xft.dpi then
    bool attached_ = false;
};

}  // namespace velmora_vst3
