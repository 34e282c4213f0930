// The fixed cost of a render call stays small beside the frames it renders: through every
// interface percall_frames knows, instructions per frame at blocks of 16 within a bound of those at
// 512, and at blocks of 1 within another, counted as scripts/percall-instructions.sh does (callgrind,
// only the render call, the difference of two run lengths).
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Process.h"

namespace percall_tests {
namespace {

constexpr long kShort = 4096, kLong = 16384;

// Instructions inside the render calls of one run, from callgrind's summary line.
double counted(const std::string& wrapper, long block, long frames) {
    test_support::TempDir dir;
    const std::string out = (dir.path() / "callgrind.out").string();
    const test_support::RunResult r = test_support::run(
        {"valgrind", "--tool=callgrind", "--collect-atstart=no", "--toggle-collect=percall_render_call",
         "--callgrind-out-file=" + out, PERCALL_FRAMES, wrapper, std::to_string(block), std::to_string(frames)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(test_support::readBytes(out));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("summary: ", 0) == 0) return std::stod(line.substr(9));
    ADD_FAILURE() << "no summary in " << out;
    return 0;
}

double perFrame(const std::string& wrapper, long block) {
    const long frames = (kLong / block - kShort / block) * block;
    return (counted(wrapper, block, kLong) - counted(wrapper, block, kShort)) / static_cast<double>(frames);
}

std::vector<std::string> wrappers() {
    const test_support::RunResult r = test_support::run({PERCALL_FRAMES, "--wrappers"});
    std::vector<std::string> names;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

TEST(PerCallCost, SmallBlocksCostPerFrameNearlyWhatLargeOnesDo) {
    if (test_support::run({"valgrind", "--version"}).exitCode != 0) GTEST_SKIP() << "valgrind is not installed";
    const std::vector<std::string> names = wrappers();
    ASSERT_FALSE(names.empty());
    // Bounds on instructions per frame over those at 512 frames. Once they were 1.73 at 16 and
    // 14.4 at 1 through LV2, then 1.40 and 9.0, then 1.31 and 7.5 through CLAP.
    struct Bound {
        long block;
        double ratio;
    };
    for (const std::string& wrapper : names) {
        const double large = perFrame(wrapper, 512);
        for (const Bound& b : {Bound{16, 1.25}, Bound{1, 5.1}}) {
            const double small = perFrame(wrapper, b.block);
            std::printf("%s: %.1f instructions per frame at %ld, %.1f at 512 (%.2f)\n", wrapper.c_str(), small, b.block,
                        large, small / large);
            EXPECT_LE(small / large, b.ratio) << wrapper << " at " << b.block;
        }
    }
}

}  // namespace
}  // namespace percall_tests
