#include <gtest/gtest.h>
#include <sndfile.h>

#include <ostream>
#include <string>

#include "tests/host/AudioFixtures.h"
#include "tests/host/RunVelmora.h"

namespace host_tests {
namespace {

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// Every byte below U+0020 other than tab and line feed (which the writer uses between elements)
// is one that XML 1.0 cannot hold raw, or, for the carriage return, one a reader changes.
std::string rawControlIn(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 && c != '\t' && c != '\n') return "byte " + std::to_string(c);
    if (text.find("\xEF\xBF\xBE") != std::string::npos || text.find("\xEF\xBF\xBF") != std::string::npos)
        return "U+FFFE or U+FFFF";
    return {};
}

struct TrickyName {
    const char* what;
    std::string name;
    std::string shown;  // as the terminal gets it
};

const TrickyName kTrickyNames[] = {
    {"CrLf", "Line\r\nBreak", R"(Line\r\nBreak)"},
    {"LoneCr", "a\rb", R"(a\rb)"},
    {"TabAndNewline", "Tab\there\nand", R"(Tab\there\nand)"},
    {"OnlyANewline", "\n", R"(\n)"},
    {"OnlySpaces", "   ", "   "},
    {"SpacesAround", "  Mine  ", "  Mine  "},
    {"Bell", "Bell\x07", R"(Bell\x07)"},
    {"EveryOtherC0", "\x01\x02\x0b\x0c\x0e\x1f", R"(\x01\x02\x0b\x0c\x0e\x1f)"},
    {"TerminalColour", "\x1b[31mRed\x1b[0m", R"(\x1b[31mRed\x1b[0m)"},
    {"Delete", "x\x7fy", R"(x\x7fy)"},
    {"C1NextLine", "x\xC2\x85y", R"(x\u0085y)"},
    {"XmlMarkup", "A & <b> ]]> \"q\" 'a'", "A & <b> ]]> \"q\" 'a'"},
    {"Backslash", R"(C:\n)", R"(C:\\n)"},
    {"NonCharacter", "x\xEF\xBF\xBFy", "x\xEF\xBF\xBFy"},
    {"ControlPictureItself", "\xE2\x90\x81", "\xE2\x90\x81"},
};

void PrintTo(const TrickyName& c, std::ostream* out) { *out << c.what; }

class PresetName : public testing::TestWithParam<TrickyName> {};

// A name goes into the file as valid XML, comes back exactly (the terminal shows it escaped,
// and escaping tells every name apart), and the file restores for processing.
TEST_P(PresetName, RoundTripsExactlyThroughAValidFile) {
    const TrickyName& c = GetParam();
    TempDir dir;
    const std::string file = dir / "p.aupreset";

    const RunResult saved = runVelmora({"preset", "save", file, "--preset", "Mid Glow", "--name", c.name});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(saved.out, file + ": saved \"" + c.shown + "\"\n");
    const std::string xml = readBytes(file);
    EXPECT_EQ(rawControlIn(xml), "") << xml;

    const RunResult shown = runVelmora({"preset", "show", file});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.out.substr(0, shown.out.find('\n')), "name:      " + c.shown);

    writeAudio(dir / "in.wav", noise(1, 8000, 200, kWav16));
    const RunResult r = runVelmora({"process", dir / "in.wav", dir / "out.wav", "--state", file, "--quiet"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Names, PresetName, testing::ValuesIn(kTrickyNames),
                         [](const auto& info) { return std::string(info.param.what); });

// A name XML cannot hold is shown to other readers by its stand-in; when another program has
// renamed the preset since, the new name is the one restored.
TEST(PresetNameEditedElsewhere, TheVisibleNameWins) {
    TempDir dir;
    const std::string file = dir / "p.aupreset";
    ASSERT_EQ(runVelmora({"preset", "save", file, "--name", "Old\x01"}).exitCode, 0);
    std::string xml = readBytes(file);
    const std::string standIn = "<string>Old\xE2\x90\x81</string>";
    ASSERT_NE(xml.find(standIn), std::string::npos) << xml;
    xml.replace(xml.find(standIn), standIn.size(), "<string>Renamed</string>");
    writeBytes(file, xml);

    const RunResult shown = runVelmora({"preset", "show", file});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.out.substr(0, shown.out.find('\n')), "name:      Renamed");
}

}  // namespace
}  // namespace host_tests
