// The generated bundle description against the LV2 schemas, as lv2_validate checks it.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/lv2/Tools.h"

namespace fs = std::filesystem;
using lv2test::run;

namespace {

// Names the files of the built bundle, even when another bundle is under test.
std::vector<std::string> ttlFiles() {
    std::vector<std::string> files;
    for (const char* name : {"manifest.ttl", "velmora.ttl", "presets.ttl"})
        files.push_back((fs::path(VELMORA_LV2_DIR) / name).string());
    return files;
}

}  // namespace

TEST(Lv2Validate, EveryFileParsesAsTurtle) {
    for (const std::string& file : ttlFiles()) {
        // Each file is parsed on its own, so a syntax error is reported with the name of its file.
        const auto r = run({"sordi", file}, {}, 30);
        EXPECT_EQ(r.exitCode, 0) << file << "\n" << r.err;
    }
}

TEST(Lv2Validate, NoErrorsAgainstTheInstalledSchemas) {
    std::vector<std::string> argv{"lv2_validate"};
    // The files go into a single run, so that statements about one subject are checked together.
    for (const std::string& f : ttlFiles()) argv.push_back(f);
    const auto r = run(argv, {}, 120);
    // Stops here after a timeout, as a killed run's output proves nothing.
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // The summary line is required, so a run that checked nothing cannot pass by its exit code.
    EXPECT_NE((r.out + r.err).find("Found 0 errors"), std::string::npos) << r.out << r.err;
    EXPECT_EQ((r.out + r.err).find("warning"), std::string::npos) << r.out << r.err;
}

TEST(Lv2Validate, BundleHoldsTheBinaryTheManifestNames) {
    EXPECT_TRUE(fs::exists(fs::path(VELMORA_LV2_DIR) / "velmora_lv2.so"));
    const std::string manifest = lv2test::readFile(fs::path(VELMORA_LV2_DIR) / "manifest.ttl");
    EXPECT_NE(manifest.find("lv2:binary <velmora_lv2.so>"), std::string::npos);
}
