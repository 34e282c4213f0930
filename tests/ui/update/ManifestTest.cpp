/*
 * Checks that several processes storing update results in one settings file never leave a mixture
 * of them. Three forked children wait on a pipe, then store their own manifest repeatedly through
 * a Settings object on the same path. Meanwhile the parent rereads the file and tests each parsed
 * object for coherence until the children have exited, then checks the final contents once more.
 */
#include <gtest/gtest.h>

#include "tests/ui/settings/TempFolder.h"
#include "ui/settings/Settings.h"
#include "ui/update/Manifest.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using nlohmann::json;
using zam::test::readFile;
using zam::test::TempFolder;
using zam::ui::Settings;
namespace update = zam::ui::update;

struct Release {
    std::string version;
    std::string url;
    double checkedAt;
};

// The rows differ in every field, so a value from one manifest beside a value from another matches
// no row.
const Release kReleases[] = {
    {"1.0", "https://a.example/get", 1.0},
    {"2.0", "https://b.example/get", 2.0},
    {"3.0", "https://c.example/get", 3.0},
};

std::string manifestBody(const Release& release) {
    return json({{"version", release.version}, {"url", release.url}, {"plugins", {{"velmora", release.version}}}})
        .dump();
}

// How a reader of the file sees the update result: whole, or mixed from several manifests.
bool coherent(const json& values) {
    const auto latest = values.find(update::kLatestKey);
    // A file without a latest version is whole only if it has no url either.
    if (latest == values.end()) return !values.contains(update::kUrlKey);
    for (const Release& release : kReleases) {
        if (*latest != release.version) continue;
        return values.value(update::kUrlKey, json()) == release.url &&
               values.value(update::kPluginsKey, json()) == json{{"velmora", release.version}} &&
               values.value(update::kCheckedAtKey, json()) == release.checkedAt;
    }
    return false;
}

TEST(Manifest, EditorsStoringDifferentManifestsAtOnceLeaveOneWholeResult) {
    constexpr int kStores = 40;
    TempFolder folder;
    const std::string path = folder / "host.json";
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (const Release& release : kReleases) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            char go;
            // Blocks until the parent writes, so the children begin storing at about the same
            // time. Each takes one of the three bytes.
            if (read(start[0], &go, 1) != 1) _exit(1);
            Settings settings(path);
            const auto manifest = update::parseManifest(manifestBody(release));
            if (!manifest) _exit(2);
            for (int i = 0; i < kStores; ++i) update::storeManifest(settings, *manifest, release.checkedAt);
            // _exit leaves out the exit handlers and stream buffers that the child inherited from
            // the test process.
            _exit(0);
        }
        children.push_back(child);
    }
    ASSERT_EQ(write(start[1], "ggg", 3), 3);

    int reads = 0, mixed = 0;
    std::size_t running = children.size();
    while (running > 0) {
        // Parsing without exceptions turns missing, empty or incomplete text into a discarded
        // value, which is_object() rejects, so only objects count as reads.
        const json values = json::parse(readFile(path), nullptr, false);
        if (values.is_object()) {
            ++reads;
            if (!coherent(values)) ++mixed;
        }
        running = 0;
        for (pid_t& child : children) {
            if (child == 0) continue;
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == 0) {
                ++running;
                continue;
            }
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            // Zero marks a child already reaped, so that later rounds don't wait for it again.
            child = 0;
        }
    }
    close(start[0]);
    close(start[1]);

    // Without this the test could pass having never seen an object while the children ran.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    const json last = json::parse(readFile(path));
    EXPECT_TRUE(last.contains(update::kLatestKey));
    EXPECT_TRUE(coherent(last)) << last.dump();
}

}  // namespace
