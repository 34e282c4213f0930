/*
 * Runs velmora's info and validate commands and checks their exit status and text, then checks
 * that commands which print a report fail when that report cannot be written. The JSON tests share
 * one helper that runs the command afresh and parses its output, so no state passes between tests.
 * The last suite turns a table of command lines into arguments inside a temporary folder and runs
 * each with standard output on /dev/full, where writes fail with ENOSPC.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "tests/host/RunVelmora.h"

namespace host_tests {
namespace {

// A bad exit is recorded with EXPECT because ASSERT cannot be used in a function that returns a
// value. Parsing goes on regardless, and text that is not JSON throws, which also fails the
// calling test.
nlohmann::json infoJson() {
    const RunResult r = runVelmora({"info", "--json"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return nlohmann::json::parse(r.out);
}

TEST(Info, JsonListsTwelveParametersAndElevenPresets) {
    const nlohmann::json info = infoJson();
    // Both sizes must stop the test when wrong: the last entries, 10 and 11, are read below, and
    // operator[] on a const JSON array does not check its range.
    ASSERT_EQ(info["parameters"].size(), 12u);
    ASSERT_EQ(info["factoryPresets"].size(), 11u);
    EXPECT_EQ(info["factoryPresets"][10]["name"], "Total Squash");
    EXPECT_EQ(info["parameters"][11]["name"], "METER");
    EXPECT_TRUE(info["parameters"][11]["meter"]);
    EXPECT_FALSE(info["parameters"][11]["writable"]);
    EXPECT_EQ(info["parameters"][9]["valueNames"], (std::vector<std::string>{"7 kHz", "9 kHz", "11 kHz", "13 kHz"}));
    EXPECT_EQ(info["type"], "aufx");
    EXPECT_EQ(info["presentPreset"]["name"], "Default");
}

TEST(Info, JsonReportsFormatsChannelsAndTiming) {
    const nlohmann::json info = infoJson();
    EXPECT_EQ(info["channelConfigurations"],
              nlohmann::json::parse(R"([{"inputs":1,"outputs":1},{"inputs":2,"outputs":2}])"));
    for (const char* bus : {"inputFormat", "outputFormat"}) {
        EXPECT_EQ(info[bus]["sampleRate"], 44100.0) << bus;
        EXPECT_EQ(info[bus]["channels"], 2) << bus;
        EXPECT_EQ(info[bus]["formatFlags"], 0x29) << bus;
    }
    EXPECT_EQ(info["latencySeconds"], 0.0);
    EXPECT_EQ(info["tailTimeSeconds"], 0.0);
    EXPECT_EQ(info["maximumFrames"], 4096);
}

TEST(Info, TableNamesEveryParameterAndPreset) {
    const RunResult r = runVelmora({"info"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* text : {"POWER", "LEVEL IN", "read-only meter", "Default", "Radio Front", "TYPE A, STRESSOR"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

TEST(Info, BadBundleIsAClearError) {
    TempDir dir;
    const RunResult r = runVelmora({"info", "--bundle", dir / "Nothing.component"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no such bundle folder"), std::string::npos) << r.err;
}

TEST(Validate, PassesOnTheBuiltBundle) {
    const RunResult r = runVelmora({"validate"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    std::smatch m;
    const std::string summary = lastLine(r.out);
    // The match results point into the string, so the summary is a named variable that outlives m.
    ASSERT_TRUE(std::regex_match(summary, m, std::regex(R"((\d+) passed, (\d+) failed)"))) << summary;
    EXPECT_GE(std::stoi(m[1]), 50);
    EXPECT_EQ(m[2], "0");
    // Every line between the heading and the summary is one check's verdict.
    std::istringstream lines(r.out);
    std::string line;
    // Drops the heading, so the loop sees verdicts only.
    std::getline(lines, line);
    int verdicts = 0;
    while (std::getline(lines, line) && line != summary) {
        EXPECT_EQ(line.rfind("PASS  ", 0), 0u) << line;
        ++verdicts;
    }
    // Ties the count to the lines: "57 passed, 0 failed" needs exactly 57 PASS lines.
    EXPECT_EQ(verdicts, std::stoi(m[1]));
}

}  // namespace
}  // namespace host_tests

namespace host_tests {
namespace {

// Every command that prints, with its report going to a device that is always full.
struct PrintingCommand {
    const char* name;
    std::vector<std::string> args;  // "@" prefixes a name inside the test folder
};

const PrintingCommand kPrintingCommands[] = {
    {"Info", {"info"}},
    {"InfoJson", {"info", "--json"}},
    {"Validate", {"validate"}},
    {"PresetSave", {"preset", "save", "@saved.aupreset"}},
    {"PresetShow", {"preset", "show", "@mine.aupreset"}},
    {"Process", {"process", "--demo", "@out.wav"}},
    {"SnapshotMeter", {"snapshot", "@panel.png", "--meter", "-6"}},
    {"Help", {"--help"}},
    {"Version", {"--version"}},
};

class FullStandardOutput : public testing::TestWithParam<PrintingCommand> {};

TEST_P(FullStandardOutput, FailsNamingTheReason) {
    TempDir dir;
    // PresetShow reads this file, so it must exist first; it is saved with the default options,
    // before standard output is redirected.
    ASSERT_EQ(runVelmora({"preset", "save", dir / "mine.aupreset"}).exitCode, 0);
    std::vector<std::string> args;
    // "@mine.aupreset" becomes that name inside the folder, while "--json" passes unchanged.
    for (const std::string& a : GetParam().args) args.push_back(a[0] == '@' ? (dir / a.substr(1)).string() : a);
    RunOptions options;
    options.stdoutFile = "/dev/full";

    const RunResult r = runVelmora(args, options);

    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("velmora: cannot write to standard output (No space left on device)"), std::string::npos)
        << r.err;
}

INSTANTIATE_TEST_SUITE_P(Commands, FullStandardOutput, testing::ValuesIn(kPrintingCommands),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host_tests
