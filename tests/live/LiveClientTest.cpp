#include <gtest/gtest.h>
#include <sndfile.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cmath>
#include <thread>

#include "tests/host/AudioFixtures.h"
#include "tests/live/JackServer.h"
#include "tests/live/LiveSession.h"
#include "tests/live/ProbeClient.h"

using host_tests::Audio;
using namespace live_tests;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct PortsCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> ports;  // sorted
};

class LivePorts : public testing::TestWithParam<PortsCase> {};

}  // namespace

// Headless (no DISPLAY): the client shows up under its name with the ports its channels ask for,
// and Ctrl+C ends it with status 0.
TEST_P(LivePorts, AppearWithTheirNames) {
    const PortsCase& c = GetParam();
    test_support::TempDir dir;
    writeAudio(dir / "tone.wav", host_tests::noise(1, 48000, 4800, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    std::vector<std::string> args = c.args;
    for (auto& a : args)
        if (a == "TONE") a = (dir / "tone.wav").string();
    JackServer server(64);
    ProbeClient probe(server.name());
    LiveRun live = startLive(server, dir.path(), args);
    ASSERT_TRUE(probe.waitForPort(c.ports.back())) << "no port " << c.ports.back();
    const std::string client = c.ports.back().substr(0, c.ports.back().find(':'));
    EXPECT_EQ(probe.portsOf(client), c.ports);
    const auto result = live.stop(SIGINT);
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Channels, LivePorts,
    testing::Values(PortsCase{"Stereo", {}, {"velmora:in_L", "velmora:in_R", "velmora:out_L", "velmora:out_R"}},
                    PortsCase{"Mono", {"--channels", "1"}, {"velmora:in", "velmora:out"}},
                    PortsCase{"Named", {"--name", "pedal"}, {"pedal:in_L", "pedal:in_R", "pedal:out_L", "pedal:out_R"}},
                    PortsCase{"MonoFilePlays", {"--play", "TONE"}, {"velmora:out"}},
                    PortsCase{
                        "MonoFileOnStereo", {"--play", "TONE", "--channels", "2"}, {"velmora:out_L", "velmora:out_R"}}),
    [](const testing::TestParamInfo<PortsCase>& info) { return std::string(info.param.name); });

// --connect reaches the dummy driver's system ports, --from and --to the ports named.
TEST(LiveConnections, SystemAndNamedPorts) {
    test_support::TempDir dir;
    JackServer server(64);
    ProbeClient probe(server.name());
    LiveRun live = startLive(server, dir.path(),
                             {"--connect", "--from", "probe:send_2", "--to", "probe:take_1", "--to", "probe:take_2"});
    ASSERT_TRUE(probe.waitForPort("velmora:out_R"));
    const auto connectedTo = [&](const std::string& port) {
        std::vector<std::string> names;
        const char** list =
            jack_port_get_all_connections(probe.client(), jack_port_by_name(probe.client(), port.c_str()));
        for (int i = 0; list && list[i]; ++i) names.emplace_back(list[i]);
        jack_free(list);
        std::sort(names.begin(), names.end());
        return names;
    };
    // The connections are made right after the ports appear.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(connectedTo("velmora:in_L"), (std::vector<std::string>{"probe:send_2", "system:capture_1"}));
    EXPECT_EQ(connectedTo("velmora:in_R"), (std::vector<std::string>{"system:capture_2"}));
    EXPECT_EQ(connectedTo("velmora:out_L"), (std::vector<std::string>{"probe:take_1", "system:playback_1"}));
    EXPECT_EQ(connectedTo("velmora:out_R"), (std::vector<std::string>{"probe:take_2", "system:playback_2"}));
    EXPECT_EQ(live.stop(SIGTERM).exitCode, 0);
}

namespace {

struct SoundCase {
    const char* name;
    unsigned period;     // the server's at the start
    unsigned changedTo;  // the probe changes the buffer size to this before sending; 0: no change
    std::vector<std::string> settings;
};

class LiveSound : public testing::TestWithParam<SoundCase> {};

// What the probe took back from the live client for a signal it sent, and the xruns meanwhile.
struct Exchange {
    unsigned period = 0;
    std::vector<float> taken[2];
    long xruns = 0;
    int exitCode = -1;
};

Exchange exchangeThroughLive(const SoundCase& c, const Audio& signal, const std::filesystem::path& config) {
    Exchange result;
    JackServer server(c.period);
    ProbeClient probe(server.name());
    std::vector<std::string> args{"--fresh"};
    for (const auto& s : c.settings) args.insert(args.end(), {"--set", s});
    LiveRun live = startLive(server, config, args);
    EXPECT_TRUE(probe.waitForPort("velmora:out_R"));
    probe.connect("probe:send_1", "velmora:in_L");
    probe.connect("probe:send_2", "velmora:in_R");
    probe.connect("velmora:out_L", "probe:take_1");
    probe.connect("velmora:out_R", "probe:take_2");
    result.period = c.period;
    if (c.changedTo) {
        EXPECT_EQ(jack_set_buffer_size(probe.client(), c.changedTo), 0);
        result.period = c.changedTo;
        const auto start = Clock::now();
        while (probe.bufferSize() != result.period && secondsSince(start) < 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(probe.bufferSize(), result.period);
    }
    std::vector<std::vector<float>> planar(2, std::vector<float>(static_cast<std::size_t>(signal.frames())));
    for (std::size_t i = 0; i < planar[0].size(); ++i)
        for (int ch = 0; ch < 2; ++ch) planar[ch][i] = signal.samples[2 * i + static_cast<std::size_t>(ch)];
    const long xrunsBefore = probe.xruns();
    probe.exchange(planar, planar[0].size() + result.period);
    EXPECT_TRUE(probe.waitForExchange(20));
    result.xruns = probe.xruns() - xrunsBefore;
    for (int ch = 0; ch < 2; ++ch) result.taken[ch] = probe.taken(ch);
    result.exitCode = live.stop(SIGINT).exitCode;
    return result;
}

}  // namespace

// Sound through the live client equals `velmora process` of the same signal with the same
// settings in blocks of the period. The probe sends and takes in one client, so JACK breaks the
// loop probe -> velmora -> probe with a one-period delay on one of its two connections: what
// the probe takes in period k+1 is velmora's render of what it sent in period k. So the output
// taken, shifted back by exactly one period, is compared sample for sample with the file render.
// An xrun (a period the busy machine missed) breaks the comparison: such a run is repeated
// with a new server; when ten runs in a row have one, the comparison is skipped and says so.
TEST_P(LiveSound, EqualsTheFileRender) {
    const SoundCase& c = GetParam();
    test_support::TempDir dir;
    const Audio signal = host_tests::noise(2, 48000, 12000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    Exchange run;
    for (int attempt = 0; attempt < 10; ++attempt) {
        run = exchangeThroughLive(c, signal, dir.path());
        if (run.xruns == 0 || HasFailure()) break;
    }
    ASSERT_FALSE(HasFailure());
    // A machine that cannot hold the period at all (a server without realtime scheduling on a
    // busy host) leaves nothing to compare; that is said rather than passed.
    if (run.xruns != 0) GTEST_SKIP() << "ten runs in a row had xruns: the machine cannot hold this period";
    EXPECT_EQ(run.exitCode, 0);
    const unsigned period = run.period;

    writeAudio(dir / "in.wav", signal);
    std::vector<std::string> process{
        "process", (dir / "in.wav").string(), (dir / "out.wav").string(), "--bits", "float",
        "--block", std::to_string(period)};
    for (const auto& s : c.settings) process.insert(process.end(), {"--set", s});
    const auto rendered = runVelmora(process);
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    const Audio reference = host_tests::readAudio(dir / "out.wav");
    ASSERT_EQ(reference.frames(), signal.frames());

    // The largest difference at the expected delay, and the delay that fits best, for the message.
    const std::size_t frames = static_cast<std::size_t>(signal.frames());
    const auto differenceAt = [&](std::size_t delay) {
        float largest = 0;
        for (std::size_t i = 0; i + delay < run.taken[0].size() && i < frames; ++i)
            for (int ch = 0; ch < 2; ++ch)
                largest = std::max(largest, std::fabs(run.taken[ch][i + delay] -
                                                      reference.samples[2 * i + static_cast<std::size_t>(ch)]));
        return largest;
    };
    std::size_t best = 0;
    for (std::size_t d = 0; d <= 3 * period; ++d)
        if (differenceAt(d) < differenceAt(best)) best = d;
    std::size_t firstDifference = 0;
    while (firstDifference < frames && run.taken[0][firstDifference + period] == reference.samples[2 * firstDifference])
        ++firstDifference;
    EXPECT_EQ(differenceAt(period), 0.0f) << "best fit at a delay of " << best << " frames: " << differenceAt(best)
                                          << "; first difference at frame " << firstDifference;
    EXPECT_GT(*std::max_element(run.taken[0].begin(), run.taken[0].end()), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Periods, LiveSound,
                         testing::Values(SoundCase{"Default64", 64, 0, {}},
                                         SoundCase{"MidCompressed64", 64, 0, {"MODE=MID", "COMP=7", "LEVEL IN=6"}},
                                         SoundCase{"BufferSizeChanged64To256", 64, 256, {"MODE=MID", "COMP=7"}},
                                         SoundCase{"BufferSizeChanged256To128", 256, 128, {}}),
                         [](const testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

// The server going away ends the client promptly with a message and status 1.
TEST(LiveServer, GoingAwayStopsTheClient) {
    test_support::TempDir dir;
    JackServer server(64);
    ProbeClient probe(server.name());
    LiveRun live = startLive(server, dir.path(), {});
    ASSERT_TRUE(probe.waitForPort("velmora:out_R"));
    server.stop();
    const auto start = Clock::now();
    const auto result = test_support::finish(live.program);
    EXPECT_LT(secondsSince(start), 10);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("the JACK server went away"), std::string::npos) << result.err;
}

// No server: said at once, status 1, and none is started behind the user's back.
TEST(LiveServer, NoneRunningIsSaid) {
    test_support::TempDir dir;
    const std::string name = "velmora-live-test-none-" + std::to_string(getpid());
    const auto start = Clock::now();
    const auto live = runVelmora({"live", "--no-editor", "--server", name}, dir.path());
    EXPECT_LT(secondsSince(start), 10);
    EXPECT_EQ(live.exitCode, 1);
    EXPECT_NE(live.err.find("no JACK server is running"), std::string::npos) << live.err;

    writeAudio(dir / "tone.wav", host_tests::noise(2, 48000, 4800, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    test_support::RunOptions options;
    options.env = {"JACK_DEFAULT_SERVER=" + name, "XDG_CONFIG_HOME=" + dir.path().string()};
    const auto editor =
        test_support::run({VELMORA_EXECUTABLE, "editor", "--play", (dir / "tone.wav").string()}, options);
    EXPECT_EQ(editor.exitCode, 1);
    EXPECT_NE(editor.err.find("no JACK server is running"), std::string::npos) << editor.err;
    EXPECT_NE(editor.err.find("--silent"), std::string::npos) << editor.err;
}

// Choices that cannot be met are refused with a message and status 1, leaving no client behind.
TEST(LiveChoices, AreRefusedWithAMessage) {
    struct Refusal {
        std::vector<std::string> args;
        std::string message;
    };
    const Refusal refusals[] = {
        {{"--to", "nowhere:in"}, "no JACK port nowhere:in"},
        {{"--from", "system:playback_1"}, "cannot connect system:playback_1"},
        {{"--channels", "3"}, "--channels takes 1 or 2"},
        {{"--play", "TONE", "--from", "system:capture_1"}, "--from has nothing to connect while --play"},
        {{"--play", "missing.wav"}, "missing.wav"},
        {{"--set", "COMP=11"}, "COMP"},
    };
    test_support::TempDir dir;
    writeAudio(dir / "tone.wav", host_tests::noise(1, 48000, 4800, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    JackServer server(256);
    ProbeClient probe(server.name());
    for (Refusal r : refusals) {
        for (auto& a : r.args)
            if (a == "TONE") a = (dir / "tone.wav").string();
        std::vector<std::string> args{"live", "--no-editor", "--server", server.name()};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const auto result = runVelmora(args, dir.path());
        EXPECT_EQ(result.exitCode, 1) << r.message << ": " << result.err;
        EXPECT_NE(result.err.find(r.message), std::string::npos) << result.err;
        EXPECT_EQ(probe.portsOf("velmora"), std::vector<std::string>{}) << r.message;
    }
}

// Every way a user stops it ends it with status 0.
TEST(LiveServer, StopSignalsEndItCleanly) {
    test_support::TempDir dir;
    JackServer server(64);
    ProbeClient probe(server.name());
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        LiveRun live = startLive(server, dir.path(), {});
        ASSERT_TRUE(probe.waitForPort("velmora:out_R"));
        const auto start = Clock::now();
        const auto result = live.stop(signal);
        EXPECT_LT(secondsSince(start), 5) << strsignal(signal);
        EXPECT_EQ(result.exitCode, 0) << strsignal(signal) << ": " << result.err;
        const auto gone = Clock::now();
        while (jack_port_by_name(probe.client(), "velmora:out_R") && secondsSince(gone) < 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Thirty seconds at a 64-frame period, connected to the system ports and to the probe: the
// server reports no xrun to any client. JACK's own client that only copies, jack_thru, stands in
// velmora's place to tell a busy machine from a slow client: a machine where even jack_thru
// misses periods in the first seconds is said and the test skipped at once, and when velmora
// misses some, the same thirty seconds with jack_thru must miss some too, or the test fails.
TEST(LiveSlow, NoXrunsOverThirtySecondsAt64Frames) {
    test_support::TempDir dir;
    JackServer server(64);
    ProbeClient probe(server.name());
    const auto xrunsOver = [&](int seconds) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long before = probe.xruns();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        return probe.xruns() - before;
    };
    const auto xrunsWithThru = [&](int seconds) {
        test_support::RunOptions options;
        options.env = {"JACK_DEFAULT_SERVER=" + server.name()};
        options.seconds = seconds + 90;
        const auto thru = test_support::start({"jack_thru"}, options);
        EXPECT_TRUE(probe.waitForPort("jack_thru:output_1"));
        probe.connect("system:capture_1", "jack_thru:input_1");
        probe.connect("probe:send_1", "jack_thru:input_2");
        probe.connect("jack_thru:output_1", "system:playback_1");
        probe.connect("jack_thru:output_2", "probe:take_1");
        const long xruns = xrunsOver(seconds);
        kill(thru.pid, SIGTERM);
        test_support::finish(thru);
        return xruns;
    };
    if (const long busy = xrunsWithThru(5); busy > 0)
        GTEST_SKIP() << "the machine is too busy for a 64-frame period: " << busy
                     << " xruns in 5 s with jack_thru alone";

    LiveRun live = startLive(server, dir.path(), {"--connect", "--from", "probe:send_1", "--to", "probe:take_1"});
    ASSERT_TRUE(probe.waitForPort("velmora:out_R"));
    const long withVelmora = xrunsOver(30);
    const auto result = live.stop(SIGINT);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    if (withVelmora == 0) return;

    const long withThru = xrunsWithThru(30);
    ASSERT_GT(withThru, 0) << withVelmora << " xruns with velmora live, none with jack_thru";
    GTEST_SKIP() << "the machine is too busy for a 64-frame period: " << withVelmora << " xruns with velmora live, "
                 << withThru << " with jack_thru in its place";
}
