/*
 * Crosses the commands that take an assignment with texts that are unusable for COMP, and checks
 * that every pair exits with 1, prints one exact message and leaves the directory as it was. A
 * command's args function first creates the input it needs in the test's TempDir and then returns
 * the arguments. The test therefore calls it before it lists the directory and runs the program.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <functional>

#include "tests/host/AudioFixtures.h"
#include "tests/host/RunVelmora.h"

namespace host_tests {
namespace {

// Every command that takes --set, given one assignment.
struct SettingCommand {
    const char* name;
    std::function<std::vector<std::string>(const TempDir&, const std::string& assignment)> args;
};

const SettingCommand kCommands[] = {
    {"Process",
     [](const TempDir& dir, const std::string& set) -> std::vector<std::string> {
         // The input is a real, readable file, so a missing one cannot be the reason for the
         // refusal.
         writeAudio(dir / "in.wav", noise(2, 44100, 1000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
         return {"process", dir / "in.wav", dir / "out.wav", "--quiet", "--set", set};
     }},
    {"PresetSave",
     [](const TempDir& dir, const std::string& set) -> std::vector<std::string> {
         return {"preset", "save", dir / "out.aupreset", "--set", set};
     }},
    {"Snapshot",
     [](const TempDir& dir, const std::string& set) -> std::vector<std::string> {
         return {"snapshot", dir / "out.png", "--set", set};
     }},
    {"Editor",
     [](const TempDir&, const std::string& set) -> std::vector<std::string> {
         return {"editor", "--set", set};
     }},
};

struct BadValue {
    const char* name;
    const char* text;
    const char* message;
};

// Two wordings are expected: the spelled-out nan and infinity forms get the range, while 1e999,
// beyond the largest double (about 1.8e308), is "not a value".
const BadValue kBadValues[] = {
    {"Nan", "nan", "COMP takes values from 0 to 10, not \"nan\""},
    {"NegativeNan", "-NaN", "COMP takes values from 0 to 10, not \"-NaN\""},
    {"Inf", "inf", "COMP takes values from 0 to 10, not \"inf\""},
    {"NegativeInf", "-inf", "COMP takes values from 0 to 10, not \"-inf\""},
    {"Infinity", "Infinity", "COMP takes values from 0 to 10, not \"Infinity\""},
    {"BeyondDouble", "1e999", "\"1e999\" is not a value of COMP"},
    {"Empty", "", "\"\" is not a value of COMP"},
};

class UnusableNumberIsRefused : public testing::TestWithParam<std::tuple<SettingCommand, BadValue>> {};

TEST_P(UnusableNumberIsRefused, ExitsOneWithAMessageAndWritesNothing) {
    const auto& [command, value] = GetParam();
    TempDir dir;
    const std::vector<std::string> args = command.args(dir, std::string("COMP=") + value.text);
    // Listed after args() because the Process case has just written in.wav, which would otherwise
    // count as a change.
    const std::vector<std::string> before = dir.entries();
    RunOptions options;
    options.unset = {"DISPLAY"};  // the editor must refuse before it looks for a screen

    const RunResult r = runVelmora(args, options);

    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, std::string("velmora: ") + value.message + "\n");
    EXPECT_EQ(dir.entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Values, UnusableNumberIsRefused,
                         testing::Combine(testing::ValuesIn(kCommands), testing::ValuesIn(kBadValues)),
                         [](const auto& info) {
                             // Joins both names, as in ProcessNan; gtest needs them unique within
                             // the suite.
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace host_tests
