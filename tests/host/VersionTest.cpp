// One version everywhere: what `velmora --version` prints and what the bundle's Info.plist tells
// hosts both come from the project's version.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/RunVelmora.h"
#include "version/Version.h"

namespace host_tests {
namespace {

// The text of the element that follows <key>key</key>.
std::string valueAfterKey(const std::string& plist, const std::string& key) {
    const size_t at = plist.find("<key>" + key + "</key>");
    if (at == std::string::npos) return {};
    const size_t open = plist.find('>', plist.find('<', at + key.size() + 11)) + 1;
    return plist.substr(open, plist.find('<', open) - open);
}

TEST(Version, TheCommandLinePrintsTheProjectsVersion) {
    const RunResult r = runVelmora({"--version"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, std::string("velmora ") + velmora::version::kText + "\n");
}

TEST(Version, TheBundleTellsHostsTheProjectsVersion) {
    using namespace velmora::version;
    const std::string plist = readBytes(VELMORA_BUNDLE_DIR "/Contents/Info.plist");
    EXPECT_EQ(valueAfterKey(plist, "CFBundleShortVersionString"), kText);
    // Audio Unit hosts read the component's version as 0xMMMMmmbb.
    EXPECT_EQ(valueAfterKey(plist, "version"), std::to_string(kMajor << 16 | kMinor << 8 | kPatch));
}

}  // namespace
}  // namespace host_tests
