// The editor as a VST3 view in a window of the test's own on a private Xvfb, driven only by the
// test's run loop as a host drives it: it asks for the host's timer and its descriptors, and
// follows the content scale the host gives, resizing through the host's frame.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <vector>

#include "tests/support/PrivateEnvironment.h"
#include "tests/view/VirtualDisplay.h"
#include "tests/vst3/Fixture.h"
#include "vst3/abi/View.h"

namespace vst3test {
namespace {

using namespace vst3_abi;

// A host's frame with its Linux run loop: it records what the view registers and the sizes the
// view asks for, and runs the view's handlers when the test says.
class TestFrame final : public IPlugFrame, public linux::IRunLoop {
  public:
    tresult queryInterface(const TUID iid, void** obj) override {
        if (FUnknown::iid.is(iid) || IPlugFrame::iid.is(iid))
            *obj = static_cast<IPlugFrame*>(this);
        else if (linux::IRunLoop::iid.is(iid))
            *obj = static_cast<linux::IRunLoop*>(this);
        else {
            *obj = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }

    tresult resizeView(IPlugView* view, ViewRect* newSize) override {
        resizes.push_back(*newSize);
        view->onSize(newSize);
        return kResultOk;
    }
    tresult registerEventHandler(linux::IEventHandler* handler, linux::FileDescriptor) override {
        handlers.push_back(handler);
        return kResultOk;
    }
    tresult unregisterEventHandler(linux::IEventHandler*) override {
        handlers.clear();
        return kResultOk;
    }
    tresult registerTimer(linux::ITimerHandler* handler, linux::TimerInterval) override {
        timers.push_back(handler);
        return kResultOk;
    }
    tresult unregisterTimer(linux::ITimerHandler*) override {
        timers.clear();
        return kResultOk;
    }
    // A few turns of the host's loop.
    void spin() {
        for (int i = 0; i < 20; ++i)
            for (linux::ITimerHandler* t : timers) t->onTimer();
    }

    std::vector<ViewRect> resizes;
    std::vector<linux::IEventHandler*> handlers;
    std::vector<linux::ITimerHandler*> timers;
};

class Vst3Editor : public ::testing::Test {
  protected:
    void SetUp() override {
        test_support::usePrivateEnvironment();
        unsetenv("VELMORA_BACKING");
        ASSERT_TRUE(xvfb.ready()) << xvfb.error();
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 2400, 1400, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
    }
    void TearDown() override {
        if (display) XCloseDisplay(display);
    }
    IPlugView* open() {
        IPlugView* view = effect.controller()->createView("editor");
        if (view) view->setFrame(&frame);
        return view;
    }
    static IPlugViewContentScaleSupport* scaling(IPlugView* view) {
        void* obj = nullptr;
        if (view->queryInterface(IPlugViewContentScaleSupport::iid.bytes, &obj) != kResultOk) return nullptr;
        return static_cast<IPlugViewContentScaleSupport*>(obj);
    }
    static ViewRect size(IPlugView* view) {
        ViewRect r{};
        view->getSize(&r);
        return r;
    }

    view_tests::VirtualDisplay xvfb;
    Display* display = nullptr;
    Window parent = 0;
    HostedEffect effect{builtModule()};
    TestFrame frame;
};

TEST_F(Vst3Editor, RunsOnTheHostsLoopAndFollowsTheContentScale) {
    IPlugView* view = open();
    ASSERT_NE(view, nullptr);
    const ViewRect one = size(view);
    ASSERT_GT(one.getWidth(), 0);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(frame.timers.size(), 1u) << "the editor runs on the host's timer";
    EXPECT_FALSE(frame.handlers.empty()) << "and on the host's watch of its descriptors";
    frame.spin();

    IPlugViewContentScaleSupport* scale = scaling(view);
    ASSERT_NE(scale, nullptr) << "content scale is offered";
    EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultTrue);
    const ViewRect two = size(view);
    EXPECT_NEAR(two.getWidth(), 2 * one.getWidth(), 1);
    EXPECT_NEAR(two.getHeight(), 2 * one.getHeight(), 1);
    ASSERT_FALSE(frame.resizes.empty()) << "the host's frame is asked for the new size";
    EXPECT_EQ(frame.resizes.back().getWidth(), two.getWidth());
    EXPECT_EQ(frame.resizes.back().getHeight(), two.getHeight());
    frame.spin();

    EXPECT_EQ(scale->setContentScaleFactor(1.0f), kResultTrue);
    EXPECT_EQ(size(view).getWidth(), one.getWidth());
    for (float refused : {0.0f, -1.0f, 9.0f}) EXPECT_EQ(scale->setContentScaleFactor(refused), kResultFalse) << refused;
    EXPECT_EQ(size(view).getWidth(), one.getWidth());
    scale->release();

    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(frame.timers.empty()) << "nothing of the editor's is left on the host's loop";
    view->release();
}

// A host tells the scale before attaching (as it does for a window on a HiDPI screen): the
// editor's first size is already the scaled one, and it keeps it when opened again.
TEST_F(Vst3Editor, AScaleToldBeforeAttachingIsTheFirstSizeAndOutlivesAReopen) {
    IPlugView* plain = open();
    ASSERT_NE(plain, nullptr);
    const ViewRect one = size(plain);
    plain->release();

    IPlugView* view = open();
    ASSERT_NE(view, nullptr);
    IPlugViewContentScaleSupport* scale = scaling(view);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->setContentScaleFactor(1.5f), kResultTrue);
    scale->release();
    const ViewRect scaled = size(view);
    EXPECT_NEAR(scaled.getWidth(), 1.5 * one.getWidth(), 1);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
    frame.spin();
    ASSERT_EQ(view->removed(), kResultOk);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_EQ(size(view).getWidth(), scaled.getWidth());
    view->removed();
    view->release();
}

}  // namespace
}  // namespace vst3test
