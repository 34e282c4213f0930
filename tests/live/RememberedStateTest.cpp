#include <gtest/gtest.h>
#include <signal.h>

#include <nlohmann/json.hpp>

#include "tests/live/JackServer.h"
#include "tests/live/LiveSession.h"
#include "tests/live/ProbeClient.h"

using namespace live_tests;

namespace {

// One run of the client, stopped with Ctrl+C once its ports are there.
test_support::RunResult runOnce(const JackServer& server, const test_support::TempDir& config,
                                const std::vector<std::string>& args) {
    ProbeClient probe(server.name());
    LiveRun live = startLive(server, config.path(), args);
    if (!probe.waitForPort("velmora:out_R")) ADD_FAILURE() << "no ports";
    return live.stop(SIGINT);
}

std::filesystem::path stateFile(const test_support::TempDir& config) { return config / "zambro/velmora-live.json"; }

// The remembered state as `velmora preset show` prints it: the preset's name and every value.
std::string rememberedValues(const test_support::TempDir& config) {
    const auto values = nlohmann::json::parse(test_support::readBytes(stateFile(config)));
    test_support::writeBytes(config / "remembered.aupreset", values.at("state").get<std::string>());
    const auto shown = runVelmora({"preset", "show", (config / "remembered.aupreset").string()});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    return shown.out;
}

}  // namespace

// The last preset and settings come back on the next start; the command line's apply on top,
// and --fresh starts from the defaults.
TEST(LiveRemembers, TheLastStateUnlessFresh) {
    test_support::TempDir config;
    JackServer server(256);
    ASSERT_EQ(runOnce(server, config, {"--preset", "Mid Glow", "--set", "COMP=7"}).exitCode, 0);
    const std::string first = rememberedValues(config);
    EXPECT_NE(first.find("name:      Mid Glow"), std::string::npos) << first;
    EXPECT_NE(first.find("COMP       7\n"), std::string::npos) << first;

    ASSERT_EQ(runOnce(server, config, {}).exitCode, 0);
    EXPECT_EQ(rememberedValues(config), first);

    ASSERT_EQ(runOnce(server, config, {"--set", "LEVEL=-3"}).exitCode, 0);
    const std::string changed = rememberedValues(config);
    EXPECT_NE(changed.find("COMP       7\n"), std::string::npos) << changed;
    EXPECT_NE(changed.find("LEVEL      -3 dB"), std::string::npos) << changed;

    ASSERT_EQ(runOnce(server, config, {"--fresh"}).exitCode, 0);
    const std::string fresh = rememberedValues(config);
    EXPECT_NE(fresh.find("name:      Default"), std::string::npos) << fresh;
    EXPECT_EQ(fresh.find("COMP       7\n"), std::string::npos) << fresh;
}

// A damaged file is said, kept aside whole, and replaced by the state of this run.
TEST(LiveRemembers, ADamagedFileIsKeptAside) {
    const std::string damaged = "{\"state\": \"<?xml vers";
    test_support::TempDir config;
    JackServer server(256);
    std::filesystem::create_directories(config / "zambro");
    test_support::writeBytes(stateFile(config), damaged);
    const auto result = runOnce(server, config, {"--set", "COMP=3"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.err.find("is damaged; starting from the defaults"), std::string::npos) << result.err;
    EXPECT_NE(rememberedValues(config).find("COMP       3\n"), std::string::npos);
    int keptAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(config / "zambro"))
        if (entry.path().filename().string().starts_with("velmora-live.json.corrupt-")) {
            ++keptAside;
            EXPECT_EQ(test_support::readBytes(entry.path()), damaged);
        }
    EXPECT_EQ(keptAside, 1);
}

// A state that is valid JSON but not a saved state (edited by hand) is refused with a message,
// not restored half-way.
TEST(LiveRemembers, AForeignStateIsRefused) {
    test_support::TempDir config;
    JackServer server(256);
    std::filesystem::create_directories(config / "zambro");
    test_support::writeBytes(stateFile(config), R"({"state": "<plist><dict></dict></plist>"})");
    const auto result = runOnce(server, config, {});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.err.find("starting from the defaults"), std::string::npos) << result.err;
    EXPECT_NE(rememberedValues(config).find("name:      Default"), std::string::npos);
}
