#pragma once

#include <memory>

#include "client/ViewEntry.h"
#include "platform/ParameterListeners.h"
#include "vst3/abi/Controller.h"
#include "vst3/abi/View.h"
#include "wrapper/Container.h"

namespace velmora::vst3 {

class Effect;

// The product editor as a VST3 view: built from the bundle's editor entry on the effect's own
// unit, embedded in the host's window (X11EmbedWindowID) and driven only by the host's run loop,
// from a timer and the editor's descriptors. Edits reach the host as edits of the controller;
// a new size (drawer, scale) goes to the host through its frame. Every call is on the UI thread.
class EditorView final : public vst3_abi::IPlugView,
                         public vst3_abi::IPlugViewContentScaleSupport,
                         public vst3_abi::linux::IEventHandler,
                         public vst3_abi::linux::ITimerHandler {
  public:
    // Throws std::runtime_error when the editor cannot be built (no display, no entry).
    explicit EditorView(Effect& effect);

    vst3_abi::tresult queryInterface(const vst3_abi::TUID iid, void** obj) override;
    vst3_abi::uint32 addRef() override;
    vst3_abi::uint32 release() override;

    vst3_abi::tresult isPlatformTypeSupported(vst3_abi::FIDString type) override;
    vst3_abi::tresult attached(void* parent, vst3_abi::FIDString type) override;
    vst3_abi::tresult removed() override;
    vst3_abi::tresult onWheel(float) override { return vst3_abi::kResultFalse; }
    vst3_abi::tresult onKeyDown(vst3_abi::char16, vst3_abi::int16, vst3_abi::int16) override {
        return vst3_abi::kResultFalse;
    }
    vst3_abi::tresult onKeyUp(vst3_abi::char16, vst3_abi::int16, vst3_abi::int16) override {
        return vst3_abi::kResultFalse;
    }
    vst3_abi::tresult getSize(vst3_abi::ViewRect* size) override;
    vst3_abi::tresult onSize(vst3_abi::ViewRect* newSize) override;
    vst3_abi::tresult onFocus(vst3_abi::TBool) override { return vst3_abi::kResultOk; }
    vst3_abi::tresult setFrame(vst3_abi::IPlugFrame* frame) override;
    // The editor sets its own size (drawer, scale); a host's drag is answered with it.
    vst3_abi::tresult canResize() override { return vst3_abi::kResultFalse; }
    vst3_abi::tresult checkSizeConstraint(vst3_abi::ViewRect* rect) override;

    // The host's scale for its window's screen, kept for an editor built again after removed().
    vst3_abi::tresult setContentScaleFactor(ScaleFactor factor) override;

    void onFDIsSet(vst3_abi::linux::FileDescriptor) override { idle(); }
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
    vst3_abi::uint32 refs_ = 1;
    vst3_abi::IPlugFrame* frame_ = nullptr;
    vst3_abi::linux::IRunLoop* loop_ = nullptr;  // while attached
    std::unique_ptr<velmora::client::ViewEntry> entry_;
    std::unique_ptr<velmora::wrapper::Container> container_;
    ZamEditorView* view_ = nullptr;
    AUEventListenerRef listener_ = nullptr;
    int width_ = 0, height_ = 0;
    double contentScale_ = 0.0;  // 0 until the host tells one: the desktop's Xft.dpi then
    bool attached_ = false;
};

}  // namespace velmora::vst3
