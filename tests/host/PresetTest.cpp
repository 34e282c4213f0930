/*
 * Runs the velmora program as a child command and checks what `preset save`, `preset show` and
 * `process --state` do with preset files. Each test works in its own TempDir, so the preset file
 * is what carries settings from one run to the next. save() and shown() wrap the two preset
 * commands: the first builds the arguments, the second turns the printed text into a map that
 * tests can compare. The tables of bad files and bad options pair an input with a piece of the
 * expected error text, and those tests also compare folder contents and file bytes.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <functional>
#include <map>
#include <sstream>

#include "tests/host/AudioFixtures.h"
#include "tests/host/RunVelmora.h"

namespace host_tests {
namespace {

// "  NAME  VALUE" lines of `preset show`, and its "name:" line under the key "name:".
std::map<std::string, std::string> shown(const std::string& out) {
    // Lines that match neither shape are ignored, and a key printed twice keeps its last value.
    std::map<std::string, std::string> values;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("name:", 0) == 0) {
            // The search for the value starts at 5, just past "name:", so the padding is dropped:
            // "name:      Mine" gives "Mine". Spaces that lead the name itself are dropped with
            // it, so this helper suits names that begin with another character.
            values["name:"] = line.substr(line.find_first_not_of(' ', 5));
        } else if (line.rfind("  ", 0) == 0) {
            // Names may hold single spaces, so the name ends at the first double space after the
            // indent. In "  LOW FREQ  120 Hz" the search from 2 finds 10, which gives the key "LOW
            // FREQ" and, from 12 on, the value "120 Hz".
            const size_t gap = line.find("  ", 2);
            if (gap == std::string::npos) continue;
            values[line.substr(2, gap - 2)] = line.substr(line.find_first_not_of(' ', gap));
        }
    }
    return values;
}

// Returns the result unchecked, because some callers expect the save to fail. With no options the
// file holds the program's defaults.
RunResult save(const std::string& file, std::vector<std::string> options) {
    std::vector<std::string> args{"preset", "save", file};
    args.insert(args.end(), options.begin(), options.end());
    return runVelmora(args);
}

struct RoundTrip {
    const char* name;
    std::vector<std::string> options;
    // Holds just the values a case cares about, under the keys that shown() makes. The test's
    // count of entries covers the rest of the output.
    std::map<std::string, std::string> expected;
};

class PresetRoundTrip : public testing::TestWithParam<RoundTrip> {};

// Saving and showing are two separate runs, so a value can reach the output only by way of the
// file.
TEST_P(PresetRoundTrip, ShowPrintsWhatSaveStored) {
    const RoundTrip& c = GetParam();
    TempDir dir;
    const std::string file = dir / "p.aupreset";
    const RunResult saved = save(file, c.options);
    ASSERT_EQ(saved.exitCode, 0) << saved.err;

    const RunResult r = runVelmora({"preset", "show", file});

    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto values = shown(r.out);
    EXPECT_EQ(values.size(), 12u) << r.out;  // the name and eleven parameters; the meter is no state
    for (const auto& [key, value] : c.expected) {
        // Stops here when a key is missing, since at() on the next line would throw and hide the
        // printed output.
        ASSERT_TRUE(values.count(key)) << key << " missing from\n" << r.out;
        EXPECT_EQ(values.at(key), value) << key;
    }
}

// Presets are picked by name and by number, and the last case puts --set values on top of a
// preset. Its "Mine & Yours" has a character that XML must escape, so the name has to be escaped
// on writing and turned back on reading.
INSTANTIATE_TEST_SUITE_P(
    Presets, PresetRoundTrip,
    testing::Values(
        RoundTrip{"Defaults", {}, {{"name:", "Default"}, {"DRY", "10"}, {"WET", "5"}, {"POWER", "On"}}},
        RoundTrip{"FactoryByName",
                  {"--preset", "Total Squash"},
                  {{"name:", "Total Squash"}, {"HIGH FREQ", "11 kHz"}, {"LEVEL IN", "-8.96 dB"}, {"LEVEL", "8.7 dB"}}},
        RoundTrip{"FactoryByNumber",
                  {"--preset", "3"},
                  {{"name:", "Crisp Presence"}, {"CARTRIDGE", "STRESSOR"}, {"WET", "7.53"}}},
        RoundTrip{"SettingsAndName",
                  {"--preset", "Mid Glow", "--set", "COMP=7", "--set", "LOW FREQ=120 Hz", "--name", "Mine & Yours"},
                  {{"name:", "Mine & Yours"}, {"COMP", "7"}, {"LOW FREQ", "120 Hz"}, {"MODE", "MID"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file the first release wrote restores as it did then: what decides is the state's own
// format version, not the release that wrote it.
TEST(PresetFile, AFileSavedByTheFirstReleaseRestores) {
    const RunResult r = runVelmora({"preset", "show", VELMORA_SAVED_DIR "/1.0.0/mine.aupreset"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The whole map is compared, all twelve entries, so a parameter that is renamed, added or
    // dropped fails here as well as a changed value.
    const std::map<std::string, std::string> expected{
        {"name:", "Mine"},     {"POWER", "On"},           {"MODE", "MID"},        {"DRY", "4.97"},
        {"WET", "6.24"},       {"CARTRIDGE", "STRESSOR"}, {"COMP", "7.5"},        {"LEVEL", "9.5 dB"},
        {"LOW FREQ", "60 Hz"}, {"MID FREQ", "3 kHz"},     {"HIGH FREQ", "9 kHz"}, {"LEVEL IN", "0 dB"}};
    EXPECT_EQ(shown(r.out), expected) << r.out;
}

TEST(PresetFile, IsAnXmlPropertyListWithIntegerCodesAndBase64Data) {
    TempDir dir;
    ASSERT_EQ(save(dir / "p.aupreset", {"--name", "Plain"}).exitCode, 0);
    // Each part is searched for on its own, so the order of the keys is free, but the newline and
    // tab between a key and its value must match. For manufacturer and subtype just the element
    // type is checked, not the number.
    const std::string text = readBytes(dir / "p.aupreset");
    for (const char* part : {"<plist version=\"1.0\">", "<key>version</key>\n\t<integer>0</integer>",
                             "<key>type</key>\n\t<integer>1635083896</integer>", "<key>data</key>\n\t<data>",
                             "<key>name</key>\n\t<string>Plain</string>", "<key>manufacturer</key>\n\t<integer>",
                             "<key>subtype</key>\n\t<integer>"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " not in\n" << text;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.aupreset"});
}

TEST(PresetFile, ProcessWithTheSavedStateSoundsLikeTheSameSettings) {
    TempDir dir;
    writeAudio(dir / "in.wav", noise(2, 48000, 9000, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    // One list feeds both the save and the direct run, so the two cannot drift apart.
    const std::vector<std::string> settings{"--preset", "Radio Front", "--set", "WET=3"};
    ASSERT_EQ(save(dir / "p.aupreset", settings).exitCode, 0);
    std::vector<std::string> direct{"process", dir / "in.wav", dir / "direct.wav", "--bits", "float", "--quiet"};
    direct.insert(direct.end(), settings.begin(), settings.end());
    ASSERT_EQ(runVelmora(direct).exitCode, 0);
    // This run gets neither --preset nor --set, so its settings must come from the state file.
    // Float output keeps small differences from being rounded away before the exact comparison.
    const RunResult r = runVelmora(
        {"process", dir / "in.wav", dir / "restored.wav", "--bits", "float", "--quiet", "--state", dir / "p.aupreset"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readAudio(dir / "restored.wav").samples, readAudio(dir / "direct.wav").samples);
}

// A file that `preset show` (and `process --state`) must refuse, and why.
struct BadPreset {
    const char* name;
    // Gets the bytes of a freshly saved preset and returns the bytes of the bad one. Rows that
    // need no valid start ignore the argument.
    std::function<std::string(const std::string& good)> make;
    const char* message;
};

// Changes the first match only. When nothing matches, the text comes back unchanged, so a row
// whose search text no longer fits the writer's layout yields a good preset and fails the test
// instead of passing quietly.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

const BadPreset kBadPresets[] = {
    {"Truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); }, "not XML"},
    {"OtherSubtype",
     [](const std::string& good) {
         // The key is part of the search text, so no other integer can be hit. The new number is
         // one higher and the rest of the file stays valid, which leaves the subtype as the one
         // reason to refuse.
         return replaced(good, "<key>subtype</key>\n\t<integer>1449946482</integer>",
                         "<key>subtype</key>\n\t<integer>1449946483</integer>");
     },
     "belongs to component aufx Vlms Zmbr"},
    {"OtherVersion",
     [](const std::string& good) {
         return replaced(good, "<key>version</key>\n\t<integer>0</integer>",
                         "<key>version</key>\n\t<integer>1</integer>");
     },
     "version 1"},
    {"NotXml", [](const std::string&) { return std::string("name = Mine\nCOMP = 7\n"); }, "not XML"},
    {"Empty", [](const std::string&) { return std::string(); }, "not XML"},
    {"XmlButNoPlist", [](const std::string&) { return std::string("<preset><comp>7</comp></preset>"); },
     "not a property list"},
    {"ArrayNotDictionary",
     [](const std::string&) {
         return std::string("<plist version=\"1.0\"><array><integer>1</integer></array></plist>");
     },
     "not a dictionary"},
    {"DamagedData",
     [](const std::string& good) {
         // The 6 is the length of "<data>", so open is the first byte after the tag and both tags
         // survive the cut.
         const size_t open = good.find("<data>") + 6, close = good.find("</data>");
         // Twelve base64 characters decode cleanly to nine bytes, so the refusal has to come from
         // the check of the data itself. The BadBase64 row covers text that does not decode.
         return good.substr(0, open) + "WkFNcAAAAAAA" + good.substr(close);
     },
     "parameter data is damaged"},
    {"BadBase64", [](const std::string& good) { return replaced(good, "<data>", "<data>***"); }, "not valid base64"},
    // XML 1.0 allows no U+0001, raw or as a reference.
    {"ControlCharacterInAString",
     [](const std::string& good) {
         // The literal is split because a hex escape takes every hex digit that follows: written
         // in one piece, the "fa" of "fault" would become part of the escape.
         return replaced(good, "<string>Default",
                         "<string>De\x01"
                         "fault");
     },
     "a <string> with a character XML does not allow"},
    {"ControlCharacterReference",
     [](const std::string& good) { return replaced(good, "<string>Default", "<string>De&#1;fault"); },
     "a <string> with a character XML does not allow"},
    {"ControlCharacterInAKey",
     [](const std::string& good) { return replaced(good, "<key>name</key>", "<key>na&#27;me</key>"); },
     "a <key> with a character XML does not allow"},
};

class BadPresetIsRefused : public testing::TestWithParam<BadPreset> {};

TEST_P(BadPresetIsRefused, ShowAndProcessExitOneAndChangeNothing) {
    const BadPreset& c = GetParam();
    TempDir dir;
    ASSERT_EQ(save(dir / "good.aupreset", {}).exitCode, 0);
    writeBytes(dir / "bad.aupreset", c.make(readBytes(dir / "good.aupreset")));
    writeAudio(dir / "in.wav", noise(1, 44100, 100, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    const std::string badBytes = readBytes(dir / "bad.aupreset");
    // Taken after all the inputs are in place, so any later difference was made by the two runs.
    const std::vector<std::string> before = dir.entries();

    const RunResult shown = runVelmora({"preset", "show", dir / "bad.aupreset"});
    const RunResult processed =
        runVelmora({"process", dir / "in.wav", dir / "out.wav", "--state", dir / "bad.aupreset", "--quiet"});

    // Both commands must give the same reason and name the file, whichever of them read it.
    for (const RunResult& r : {shown, processed}) {
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("bad.aupreset: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_EQ(dir.entries(), before);
    EXPECT_EQ(readBytes(dir / "bad.aupreset"), badBytes);
}

INSTANTIATE_TEST_SUITE_P(Files, BadPresetIsRefused, testing::ValuesIn(kBadPresets),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailedSave {
    const char* name;
    std::vector<std::string> options;
    const char* message;
};

class FailedSaveKeepsOldFile : public testing::TestWithParam<FailedSave> {};

// The second save aims at a path that already holds a good preset, so an early truncation or a
// partial write would show in the byte comparison.
TEST_P(FailedSaveKeepsOldFile, ExitsOneAndTheOldFileIsIntact) {
    const FailedSave& c = GetParam();
    TempDir dir;
    const std::string file = dir / "p.aupreset";
    ASSERT_EQ(save(file, {"--preset", "Open Air"}).exitCode, 0);
    const std::string old = readBytes(file);

    const RunResult r = save(file, c.options);

    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(readBytes(file), old);
    // A temporary file left behind by the failed save would appear here as a second entry.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.aupreset"});
}

INSTANTIATE_TEST_SUITE_P(
    Options, FailedSaveKeepsOldFile,
    testing::Values(FailedSave{"UnknownParameter", {"--set", "NOPE=1"}, "no parameter named \"NOPE\""},
                    FailedSave{"UnknownPreset", {"--preset", "Nothing Like It"}, "no preset"},
                    FailedSave{"OutOfRange", {"--set", "COMP=99"}, "COMP takes values from"},
                    FailedSave{"NoEquals", {"--set", "COMP"}, "expected NAME=VALUE"},
                    FailedSave{"ReadOnlyMeter", {"--set", "METER=1"}, "read-only meter"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PresetSave, IntoAMissingFolderIsAClearError) {
    TempDir dir;
    const RunResult r = save(dir / "no-such-folder" / "p.aupreset", {});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot create a file in its folder"), std::string::npos) << r.err;
    // An empty listing also shows that the missing folder was not created on the way to the error.
    EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace host_tests
