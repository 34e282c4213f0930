/*
 * Starts a virtual display and a JACK server, launches the program against both, records its left
 * output through a probe client, then closes its window with xdotool and checks how it ends. One
 * test body serves both the `editor` and the `live` command. The order matters: a port must exist
 * before its connections are read, and the system connections are checked before the probe adds
 * its own to out_L, which would show up in the same list.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "tests/host/AudioFixtures.h"
#include "tests/live/JackServer.h"
#include "tests/live/ProbeClient.h"
#include "tests/view/VirtualDisplay.h"

using namespace live_tests;

namespace {

struct WindowCase {
    const char* name;
    std::vector<std::string> args;  // TONE: the file played
    // Whether the run must leave its state file in the config directory; false demands that there
    // is none.
    bool remembers;
};

class LiveEditor : public testing::TestWithParam<WindowCase> {};

std::vector<std::string> connectionsOf(const ProbeClient& probe, const std::string& port) {
    std::vector<std::string> names;
    const char** list = jack_port_get_all_connections(probe.client(), jack_port_by_name(probe.client(), port.c_str()));
    // JACK returns a null list for a port without connections, so the result is then empty.
    for (int i = 0; list && list[i]; ++i) names.emplace_back(list[i]);
    jack_free(list);
    return names;
}

}  // namespace

// With a display and a JACK server, the window opens, the file is heard on the system's
// playback ports, and closing the window ends the program with status 0; only `live`
// remembers its state.
TEST_P(LiveEditor, PlaysAFileAndEndsWithItsWindow) {
    const WindowCase& c = GetParam();
    view_tests::VirtualDisplay xvfb;
    ASSERT_TRUE(xvfb.ready()) << xvfb.error();
    test_support::TempDir dir;
    writeAudio(dir / "tone.wav", host_tests::noise(2, 48000, 4800, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    JackServer server(256);
    ProbeClient probe(server.name());

    std::vector<std::string> argv{VELMORA_EXECUTABLE};
    // The file's path is known only once the TempDir exists, so the table holds TONE in its place.
    for (const auto& a : c.args) argv.push_back(a == "TONE" ? (dir / "tone.wav").string() : a);
    test_support::RunOptions options;
    // The config home is the test's own directory, so the state file looked for at the end can
    // only come from this run.
    options.env = {"DISPLAY=" + xvfb.name(), "JACK_DEFAULT_SERVER=" + server.name(),
                   "XDG_CONFIG_HOME=" + dir.path().string()};
    options.seconds = 60;
    const auto program = test_support::start(argv, options);

    ASSERT_TRUE(probe.waitForPort("velmora:out_R"));
    const auto start = std::chrono::steady_clock::now();
    // A registered port may not be connected yet, so this polls every 20 ms for up to 15 s.
    while (connectionsOf(probe, "velmora:out_R").empty() &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(15))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(connectionsOf(probe, "velmora:out_L"), std::vector<std::string>{"system:playback_1"});
    EXPECT_EQ(connectionsOf(probe, "velmora:out_R"), std::vector<std::string>{"system:playback_2"});
    probe.connect("velmora:out_L", "probe:take_1");
    // Sends nothing and records 9600 frames, 0.2 s at the server's default rate of 48000.
    probe.exchange({}, 9600);
    ASSERT_TRUE(probe.waitForExchange(20));
    const auto& heard = probe.taken(0);
    EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 0.01f) << "nothing heard";

    test_support::RunOptions x11;
    x11.env = {"DISPLAY=" + xvfb.name()};
    // With --sync xdotool waits for a matching window; it prints one id per line and the first is
    // used.
    const auto found = test_support::run({"xdotool", "search", "--sync", "--name", "Velmora"}, x11);
    ASSERT_EQ(found.exitCode, 0) << found.err;
    const std::string window = found.out.substr(0, found.out.find('\n'));
    ASSERT_EQ(test_support::run({"xdotool", "windowclose", window}, x11).exitCode, 0);
    const auto ended = std::chrono::steady_clock::now();
    const auto result = test_support::finish(program);
    EXPECT_LT(std::chrono::steady_clock::now() - ended, std::chrono::seconds(10));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(std::filesystem::exists(dir / "zambro/velmora-live.json"), c.remembers);
}

INSTANTIATE_TEST_SUITE_P(Commands, LiveEditor,
                         testing::Values(WindowCase{"EditorPlay", {"editor", "--play", "TONE"}, false},
                                         WindowCase{"LivePlay", {"live", "--play", "TONE", "--connect"}, true}),
                         [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });
