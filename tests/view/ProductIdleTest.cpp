// The product's panel in the X11 view in this process, where frames can be counted: nothing
// is painted while nothing changes, and the needle is repainted while audio renders.
#include <gtest/gtest.h>

#include <sndfile.hh>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/RealTimePlayer.h"
#include "host/render/AudioFileSource.h"
#include "panel/PanelLayout.h"
#include "panel/VelmoraPanel.h"
#include "platform/AudioUnitHost.h"
#include "tests/view/GenericPanel.h"
#include "tests/view/Screen.h"
#include "tests/view/VirtualDisplay.h"
#include "ui/drawing/BundleResources.h"

namespace view_tests {

namespace {

class ProductIdleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        usePrivateEnvironment();
        // Built outside the bundle, the panel is told where its artwork is.
        zam::ui::useResourceFolder(VELMORA_BUNDLE_DIR "/Contents/Resources");
        ASSERT_TRUE(xvfb.ready()) << xvfb.error();
        ASSERT_EQ(unit.openResult(), noErr);
    }
    void open() {
        view = X11View::create(velmora::buildPanel(unit.unit()), {});
        ASSERT_TRUE(view);
        ASSERT_TRUE(until([&] { return view->drawCount() > 0; }));
        // The artwork is there: POWER's lamp is lit in the first frame.
        XSync(view->display(), False);
        Screen screen;
        cairo_surface_t* shown = screen.capture(view->window());
        ASSERT_NE(shown, nullptr);
        EXPECT_GT(pixel(shown, 260, 120) >> 16, 200u);
        cairo_surface_destroy(shown);
    }
    bool until(const std::function<bool()>& done, int ms = 5000) {
        return waitFor(
            done, [&] { view->idle(); }, std::chrono::milliseconds(ms));
    }
    // One second of the view's loop with no input.
    void idleForOneSecond() {
        until([] { return false; }, 1000);
    }

    VirtualDisplay xvfb;
    test_support::HostedUnit unit;
    std::shared_ptr<X11View> view;
};

// A loud 1 kHz stereo tone, long enough to loop a few times.
std::string toneFile() {
    const std::string path = std::string(std::getenv("XDG_CONFIG_HOME")) + "/tone.wav";
    SndfileHandle file(path, SFM_WRITE, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000);
    std::vector<float> frames(2 * 24000);
    for (std::size_t i = 0; i < frames.size() / 2; ++i)
        frames[2 * i] = frames[2 * i + 1] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / 48000.0));
    file.writef(frames.data(), 24000);
    return path;
}

void prepare(AudioUnit unit, double rate, UInt32 channels) {
    AudioStreamBasicDescription format{rate, kAudioFormatLinearPCM, 0x29, 4, 1, 4, channels, 32, 0};
    for (AudioUnitScope scope : {kAudioUnitScope_Input, kAudioUnitScope_Output})
        ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, scope, 0, &format, sizeof format), noErr);
    UInt32 frames = 512;
    ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &frames,
                                   sizeof frames),
              noErr);
    ASSERT_EQ(AudioUnitInitialize(unit), noErr);
}

}  // namespace

TEST_F(ProductIdleTest, NothingIsPaintedWhileNothingChanges) {
    open();
    idleForOneSecond();
    const long frames = view->drawCount();
    idleForOneSecond();
    EXPECT_EQ(view->drawCount(), frames);
}

TEST_F(ProductIdleTest, TheNeedleIsRepaintedWhileAudioRendersAndRestsAfterwards) {
    const std::string tone = toneFile();
    velmora::client::RealTimePlayer player(std::make_unique<velmora::host::AudioFileSource>(tone), 512);
    prepare(unit.unit(), player.sampleRate(), static_cast<UInt32>(player.channels()));
    open();
    idleForOneSecond();
    const long before = view->drawCount();
    player.start(unit.unit());
    ASSERT_TRUE(until([&] { return unitValue(unit.unit(), velmora::kMeter) != 0.0f; }));
    // The meter and the render count change every block; frames follow the 30 Hz poll, so ten
    // more take eight poll intervals at least (a loaded machine only makes that longer).
    const long start = view->drawCount();
    const auto startTime = std::chrono::steady_clock::now();
    // An instrumented build on a busy machine draws a frame in up to a second.
    ASSERT_TRUE(until([&] { return view->drawCount() - start >= 10; }, 20000));
    EXPECT_GE(std::chrono::steady_clock::now() - startTime, std::chrono::milliseconds(250));
    player.stop();
    EXPECT_GT(view->drawCount(), before);
    // Once audio has stopped for 0.6 s the panel shows it once, then rests.
    idleForOneSecond();
    const long rested = view->drawCount();
    idleForOneSecond();
    EXPECT_EQ(view->drawCount(), rested);
}

}  // namespace view_tests
