/*
 * Drives the update check end to end against a loopback HTTP server and inspects what ends up in
 * the shared settings. A test picks the address through ZAM_UPDATE_URL or the default URL and
 * calls check(); finishCheck() then waits for the request to end and drains the main queue, where
 * the result is stored. Completed checks are counted as the rise of the generation counter since
 * SetUp. The settings, the environment and the state of the check are shared by the whole process,
 * so the table tests call SetUp and TearDown around each row.
 */
#include <gtest/gtest.h>

#include "platform/MainQueue.h"
#include "tests/ui/update/LoopbackServer.h"
#include "tests/ui/settings/TempFolder.h"
#include "ui/settings/Settings.h"
#include "ui/update/UpdateCheck.h"
#include "ui/update/UpdateTesting.h"
#include "version/Version.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using zam::test::LoopbackServer;
using zam::test::waitUntil;
using zam::ui::Settings;
namespace update = zam::ui::update;

// The keys are spelled out instead of taken from the update code, so a renamed key shows up as a
// failure here.
constexpr const char* kLatest = "ZAMBRO.update.latest";
constexpr const char* kUrl = "ZAMBRO.update.url";
constexpr const char* kPlugins = "ZAMBRO.update.plugins";
constexpr const char* kCheckedAt = "ZAMBRO.update.checkedAt";
constexpr double kHour = 3600;
constexpr std::size_t kMaxManifestBody = 1 << 20;  // the largest body a check reads

// Unix time less the 978307200 seconds between the Unix epoch and the start of 2001, UTC. The
// stored check time is written and compared on this scale.
double secondsSince2001() {
    const auto unix = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(unix).count() - 978307200.0;
}

class UpdateCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must precede the first settings() call below, because it redirects XDG_CONFIG_HOME.
        zam::test::sharedConfigHome();
        setenv("no_proxy", "127.0.0.1", 1);  // the loopback server is reached directly
        unsetenv("ZAM_UPDATE_URL");
        update::testing::setDefaultUrl("");
        update::testing::setTimeout(10s);
        update::testing::reset();
        for (const char* key : {kLatest, kUrl, kPlugins, kCheckedAt}) settings().remove(key);
        // Steps still queued from earlier run before the counter is read, so they can't add to
        // this test's count.
        zam_main_queue_drain();
        generationBefore = update::generation().load();
    }

    void TearDown() override {
        // A later test must not inherit a request of this one.
        EXPECT_TRUE(waitUntil([] { return !update::testing::inFlight(); }, 20s));
        unsetenv("ZAM_UPDATE_URL");
        update::testing::setDefaultUrl("");
        update::testing::setTimeout(15s);
    }

    static Settings& settings() { return Settings::shared(); }

    // Waits for the request to finish, then runs the store step as the main loop would.
    static void finishCheck() {
        // The limit is longer than the 10 s time-out from SetUp, so a request that times out still
        // ends within the wait. A failed ASSERT leaves only this function; the calling test
        // carries on with its own checks.
        ASSERT_TRUE(waitUntil([] { return !update::testing::inFlight(); }, 20s));
        zam_main_queue_drain();
    }

    int completedChecks() const { return update::generation().load() - generationBefore; }

    int generationBefore = 0;
};

// The second call comes before any result is stored, the third after, and a single request is
// expected from all three. No plugins object is stored and ZAM_UPDATE_URL is set, either of which
// lifts the twelve-hour throttle in the next table, so the stored check time isn't what holds back
// the third call.
TEST_F(UpdateCheck, TwoEditorsInOneProcessMakeOneRequestWithoutCachedData) {
    LoopbackServer server({200, R"({"version":"1.0"})"});
    setenv("ZAM_UPDATE_URL", server.url().c_str(), 1);
    update::check();
    update::check();
    finishCheck();
    update::check();
    finishCheck();

    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(completedChecks(), 1);
    EXPECT_EQ(settings().getString(kLatest), "1.0");
    ASSERT_EQ(server.heads().size(), 1u);
    const std::string head = server.heads()[0];
    EXPECT_TRUE(head.starts_with("GET /version.json HTTP/1.1\r\n")) << head;
    EXPECT_NE(head.find("Cache-Control: no-cache"), std::string::npos) << head;
    EXPECT_NE(head.find("Pragma: no-cache"), std::string::npos) << head;
}

// The maker's server learns which version asks, so it can tell whether a newer one exists.
TEST_F(UpdateCheck, TheRequestNamesTheProjectsVersionAsCurrent) {
    LoopbackServer server({200, R"({"version":"1.0"})"});
    setenv("ZAM_UPDATE_URL", server.url().c_str(), 1);
    update::check();
    finishCheck();

    ASSERT_EQ(server.heads().size(), 1u);
    // The leading line break ties the match to the start of a header line, and the trailing space
    // ends the version, so an expected 1.2 doesn't match 1.20.
    const std::string agent = std::string("\r\nUser-Agent: Velmora/") + velmora::version::kText + " ";
    EXPECT_NE(server.heads()[0].find(agent), std::string::npos) << server.heads()[0];
}

// ageHours sets the stored check time back from now: 11 gives now minus 39600 s and no request, 13
// gives now minus 46800 s and one request. Rows whose plugins value is missing or not an object
// expect a request however recent the last check was.
TEST_F(UpdateCheck, TwelveHourThrottleAppliesOnlyWithAStoredPluginsObject) {
    struct Case {
        const char* name;
        json plugins;                    // null: not stored
        std::optional<double> ageHours;  // of checkedAt; nothing: not stored
        bool environmentUrl;
        int requests;
    };
    const Case cases[] = {
        {"plugins, checked 11 h ago", json::object({{"velmora", "1.0"}}), 11, false, 0},
        {"plugins, checked 13 h ago", json::object({{"velmora", "1.0"}}), 13, false, 1},
        {"plugins, never checked", json::object(), std::nullopt, false, 1},
        {"no plugins, checked 11 h ago", nullptr, 11, false, 1},
        {"no plugins, checked just now", nullptr, 0, false, 1},
        {"plugins not an object, checked 1 h ago", json::array({1}), 1, false, 1},
        {"ZAM_UPDATE_URL bypasses the throttle", json::object(), 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture has already run SetUp once and will run TearDown again after the loop.
        // Repeating them here gives the row cleared settings, a reset check and a new starting
        // count.
        SetUp();
        LoopbackServer server({200, R"({"version":"2.0","plugins":{"velmora":"2.0"}})"});
        // The throttle is exercised through the default URL, since the last row expects the
        // environment address to get past it.
        if (c.environmentUrl)
            setenv("ZAM_UPDATE_URL", server.url().c_str(), 1);
        else
            update::testing::setDefaultUrl(server.url());
        if (!c.plugins.is_null()) settings().set(kPlugins, c.plugins);
        if (c.ageHours) settings().setDouble(kCheckedAt, secondsSince2001() - *c.ageHours * kHour);

        update::check();
        // A throttled check must not start a request at all. The opposite isn't asserted for the
        // other rows, because their request may already have ended by now.
        if (c.requests == 0) {
            EXPECT_FALSE(update::testing::inFlight());
        }
        finishCheck();
        EXPECT_EQ(server.requests(), c.requests);
        EXPECT_EQ(completedChecks(), c.requests);
        // SetUp removed the key, so a row without a request must still find nothing there.
        EXPECT_EQ(settings().getString(kLatest), c.requests ? std::optional<std::string>("2.0") : std::nullopt);
        TearDown();
    }
}

// Each row starts from an old record and names what must be there after the check. A missing url
// keeps the old one, while a url of the wrong type, scheme or length removes it. Plugins that are
// missing or not an object read back as null, and an oversized object is replaced by an empty one.
// A bad version, a bad body or an error status leaves the whole old record in place.
TEST_F(UpdateCheck, ManifestDecidesWhatIsStored) {
    const json oldPlugins = {{"old", true}};
    // The brackets balance, so the body is well-formed JSON, and its 200000 characters stay under
    // the download cap. Only the depth is left as a reason to reject it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string manifest = R"({"version":"4","url":"https://new.example/get"})";
    const std::optional<std::string> oldUrl = "https://old.example/dl";
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool stored;
        std::string latest = {};  // expected after a stored check
        // An empty optional means the key must be gone afterwards, not left at its old value.
        std::optional<std::string> url = {};
        json plugins = nullptr;
    };
    const Case cases[] = {
        {"only a string version", 200, R"({"version":"1.2.3"})", true, "1.2.3", oldUrl, nullptr},
        {"every member",
         200,
         R"({"version":"2.0","url":"https://zambro.example/get","plugins":{"velmora":{"version":"2.0"}},"other":1})",
         true,
         "2.0",
         "https://zambro.example/get",
         {{"velmora", {{"version", "2.0"}}}}},
        {"plain http url", 200, R"({"version":"2.1","url":"http://zambro.example/get"})", true, "2.1",
         "http://zambro.example/get"},
        {"script url", 200, R"j({"version":"2.2","url":"javascript:alert(1)"})j", true, "2.2"},
        {"file url", 200, R"({"version":"2.3","url":"file:///etc/passwd"})", true, "2.3"},
        {"ftp url", 200, R"({"version":"2.4","url":"ftp://x"})", true, "2.4"},
        {"url and plugins of other types", 200, R"({"version":"3","url":7,"plugins":[1]})", true, "3"},
        {"other success status", 203, manifest, true, "4", "https://new.example/get"},
        {"server error with a manifest body", 500, manifest, false},
        {"not found with a manifest body", 404, manifest, false},
        {"redirect that leads nowhere", 302, manifest, false},
        {"version as number", 200, R"({"version":5,"url":"https://new.example","plugins":{}})", false},
        {"no version", 200, R"({"url":"https://new.example"})", false},
        {"top level array", 200, R"([{"version":"1"}])", false},
        {"malformed JSON", 200, R"({"version":"1.0",)", false},
        {"HTML error page", 404, "<html><body>Not Found</body></html>", false},
        {"empty body", 200, "", false},
        {"larger than 1 MiB", 200, R"({"version":"5","pad":")" + std::string(1100000, 'x') + "\"}", false},
        {"nested too deep", 200, R"({"version":"6","x":)" + deep + "}", false},
        {"version of 32 characters", 200, R"({"version":")" + std::string(32, '7') + "\"}", true, std::string(32, '7'),
         oldUrl},
        {"version of 33 characters", 200, R"({"version":")" + std::string(33, '7') + "\"}", false},
        {"version near the download cap", 200, R"({"version":")" + std::string(1000000, '7') + "\"}", false},
        {"version with a space", 200, R"({"version":"2.0 beta"})", false},
        {"version with a line break", 200, R"({"version":"2.0\n"})", false},
        {"version that begins with a dot", 200, R"({"version":".2"})", false},
        {"empty version", 200, R"({"version":""})", false},
        {"url of 2048 characters", 200, R"({"version":"7","url":"https://x.example/)" + std::string(2030, 'u') + "\"}",
         true, "7", "https://x.example/" + std::string(2030, 'u')},
        {"url longer than 2048 characters", 200,
         R"({"version":"7","url":"https://x.example/)" + std::string(2031, 'u') + "\"}", true, "7"},
        {"plugins larger than 4 KiB", 200, R"({"version":"8","plugins":{"x":")" + std::string(5000, 'p') + "\"}}", true,
         "8", oldUrl, json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // These old values differ from what the manifests carry, so both a wrong overwrite and a
        // missing one can be seen.
        settings().setString(kLatest, "0.9");
        settings().setString(kUrl, "https://old.example/dl");
        settings().set(kPlugins, oldPlugins);
        settings().setDouble(kCheckedAt, 100.0);
        LoopbackServer server({c.status, c.body});
        setenv("ZAM_UPDATE_URL", server.url().c_str(), 1);

        const double before = secondsSince2001();
        update::check();
        finishCheck();
        EXPECT_EQ(server.requests(), 1);
        if (c.stored) {
            EXPECT_EQ(completedChecks(), 1);
            EXPECT_EQ(settings().getString(kLatest), c.latest);
            EXPECT_EQ(settings().getString(kUrl), c.url);
            EXPECT_EQ(settings().get(kPlugins), c.plugins);
            // Rounding the lower bound down admits a time stored in whole seconds: if before is
            // 500.7, a stored 500 passes. The upper bound has a second to spare for the same
            // reason.
            EXPECT_GE(settings().getDouble(kCheckedAt), std::floor(before));
            EXPECT_LE(settings().getDouble(kCheckedAt), secondsSince2001() + 1);
        } else {
            // Even the check time stays as it was, so a rejected answer doesn't count as a check.
            EXPECT_EQ(completedChecks(), 0);
            EXPECT_EQ(settings().getString(kLatest), "0.9");
            EXPECT_EQ(settings().getString(kUrl), oldUrl);
            EXPECT_EQ(settings().get(kPlugins), oldPlugins);
            EXPECT_EQ(settings().getDouble(kCheckedAt), 100.0);
        }
        TearDown();
    }
}

// The preferences file holds at most 1 MiB, and a manifest may be as large: whatever a manifest
// says, the editor's scale and drawer are still saved and read back beside the update's record.
// Versions of many lengths near the cap, so that one leaves the file just short of it.
TEST_F(UpdateCheck, AManifestAtTheDownloadCapLeavesRoomForTheEditorsSettings) {
    const std::string scaleKey = "ZAMBRO.velmora.uiScale", drawerKey = "ZAMBRO.velmora.drawerOpen";
    std::vector<std::string> bodies;
    // The JSON around the version takes 14 bytes, so a body is room - 14 bytes short of the cap: 6
    // bytes for room 20, and 374 for room 388, the last value the loop reaches.
    for (std::size_t room = 20; room <= 400; room += 16)
        bodies.push_back(R"({"version":")" + std::string(kMaxManifestBody - room, '7') + "\"}");
    // The text wrapped around big takes 42 bytes in the url body and 34 in the plugins body, so
    // the 60 held back keep both under the cap.
    const std::string big(kMaxManifestBody - 60, 'z');
    bodies.push_back(R"({"version":"9","url":"https://x.example/)" + big + "\"}");
    bodies.push_back(R"({"version":"9","plugins":{"x":")" + big + "\"}}");
    for (const std::string& body : bodies) {
        SCOPED_TRACE(std::to_string(body.size()) + " bytes: " + body.substr(0, 24));
        SetUp();
        ASSERT_LE(body.size(), kMaxManifestBody);
        // One setting is saved before the check and the other after it. This covers both an old
        // value surviving the update's store and a new value still being accepted next to it.
        settings().setDouble(scaleKey, 1.5);
        LoopbackServer server({200, body});
        setenv("ZAM_UPDATE_URL", server.url().c_str(), 1);
        update::check();
        finishCheck();
        EXPECT_EQ(server.requests(), 1);
        settings().setBool(drawerKey, true);

        // In the file, where the next process finds them.
        const std::string text = zam::test::readFile(settings().path());
        // The bodies are all close to 1 MiB, so a file this small shows that no oversized member
        // was written to it.
        EXPECT_LT(text.size(), 16384u);
        const json saved = json::parse(text, nullptr, false);
        EXPECT_EQ(saved.value(scaleKey, 0.0), 1.5);
        EXPECT_EQ(saved.value(drawerKey, false), true);
        // SetUp clears only the four update keys. Left in place, these two would let the next body
        // pass on values saved during this one.
        settings().remove(scaleKey);
        settings().remove(drawerKey);
        TearDown();
    }
}

TEST_F(UpdateCheck, UnreachableServerStoresNothing) {
    update::testing::setTimeout(1s);
    const auto silent = LoopbackServer::silent();
    const std::string targets[] = {
        silent->url(),  // accepts and never answers: ends by the time-out
        "http://127.0.0.1:" + std::to_string(zam::test::closedLoopbackPort()) + "/version.json",
    };
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        SetUp();
        // SetUp has just put the time-out back to 10 s, so it is shortened again for each target.
        update::testing::setTimeout(1s);
        setenv("ZAM_UPDATE_URL", target.c_str(), 1);
        update::check();
        finishCheck();
        EXPECT_EQ(completedChecks(), 0);
        EXPECT_EQ(settings().getString(kLatest), std::nullopt);
        // SetUp removed the check time, and a missing number is expected to read as 0.0.
        EXPECT_EQ(settings().getDouble(kCheckedAt), 0.0);
        TearDown();
    }
    // The silent server is shared by the whole loop, so this also shows that the timed-out request
    // wasn't repeated.
    EXPECT_EQ(silent->requests(), 1);
}

TEST_F(UpdateCheck, UnusableUrlMakesNoRequest) {
    LoopbackServer server({200, R"({"version":"1.0"})"});
    // Most rows carry the address of this live server, so a malformed port or a foreign scheme
    // that was let through as HTTP could show up in the request count.
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
    struct Case {
        std::string url;
        bool fromEnvironment;
    };
    const Case cases[] = {
        {"not a url", true},
        {"http://[::1/version.json", true},
        {"http://" + hostPort + ":99/version.json", true},
        {hostPort + "/version.json", true},
        {"ftp://" + hostPort + "/version.json", true},
        {"file:///etc/passwd", true},
        {"gopher://" + hostPort + "/", false},
        {"::::", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        SetUp();
        if (c.fromEnvironment)
            setenv("ZAM_UPDATE_URL", c.url.c_str(), 1);
        else
            update::testing::setDefaultUrl(c.url);
        update::check();
        // An unusable address is refused inside check() itself, before anything is in flight,
        // unlike an unreachable one, which has to fail first.
        EXPECT_FALSE(update::testing::inFlight());
        finishCheck();
        EXPECT_EQ(completedChecks(), 0);
        EXPECT_EQ(settings().getString(kLatest), std::nullopt);
        TearDown();
    }
    // The server outlives the loop, so this one count covers all rows.
    EXPECT_EQ(server.requests(), 0);
}

}  // namespace
