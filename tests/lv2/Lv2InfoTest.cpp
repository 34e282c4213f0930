// What lv2info reads from the bundle: one port per parameter as the unit publishes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "client/Bundle.h"
#include "client/HostUnit.h"
#include "tests/lv2/Tools.h"

namespace {

// The numbers start as NaN so that a line absent from the report fails the EXPECT_NEAR checks
// instead of passing as 0.
struct InfoPort {
    std::set<std::string> types;
    std::string symbol, name;
    float minimum = NAN, maximum = NAN, defaultValue = NAN;
    std::map<float, std::string> scalePoints;
};

struct Info {
    std::map<int, InfoPort> ports;
    // A set, so the order in which presets are listed does not matter.
    std::set<std::string> presets;
    std::string name;
};

std::string trim(const std::string& s) {
    // A blank line gives npos for both searches and comes back empty, which parse() relies on to
    // see the end of a section.
    const size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// lv2info's report: "Port N:" sections of "Key: value" lines; continuation lines carry more types.
Info parse(const std::string& text) {
    Info info;
    std::istringstream in(text);
    std::string line, section;
    // Null until the first "Port N:" line. Up to then lines describe the plug-in, afterwards the
    // port it points to; std::map keeps that pointer valid as more ports are added.
    InfoPort* port = nullptr;
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        if (t.rfind("Port ", 0) == 0 && t.back() == ':') {
            // stoi stops at the colon, so "Port 12:" gives 12.
            port = &info.ports[std::stoi(t.substr(5))];
            section.clear();
            continue;
        }
        const size_t colon = t.find(": ");
        const std::string key = colon == std::string::npos ? "" : t.substr(0, colon);
        const std::string value = colon == std::string::npos ? t : trim(t.substr(colon + 1));
        if (!port) {
            // Headings are tested before the section, and a blank line closes the preset list, so
            // later plug-in lines are not taken for preset names.
            if (t == "Presets:")
                section = "presets";
            else if (t.empty())
                section.clear();
            else if (section == "presets")
                info.presets.insert(t);
            else if (key == "Name")
                info.name = value;
            continue;
        }
        if (t == "Scale Points:") {
            section = "scale";
        } else if (section == "scale" && t.find(" = \"") != std::string::npos) {
            // For 0 = "Off", eq is 1 and the length 9: the text starts at 5 and runs for 9 - 1 - 5
            // = 3 characters, dropping both quotes.
            const size_t eq = t.find(" = \"");
            port->scalePoints[std::stof(t.substr(0, eq))] = t.substr(eq + 4, t.size() - eq - 5);
        } else if (key == "Type" || (key.empty() && section == "type" && t.rfind("http", 0) == 0)) {
            // Reached by the "Type" line and by the bare URIs below it, which is how one port
            // collects both its kind and its direction.
            port->types.insert(value);
            section = "type";
        } else if (key == "Symbol") {
            port->symbol = value;
            // Ends the type or scale section, so a URI further down is not added to the types.
            section.clear();
        } else if (key == "Name") {
            port->name = value;
        } else if (key == "Minimum") {
            port->minimum = std::stof(value);
        } else if (key == "Maximum") {
            port->maximum = std::stof(value);
        } else if (key == "Default") {
            port->defaultValue = std::stof(value);
        }
    }
    return info;
}

const std::string kLv2 = "http://lv2plug.in/ns/lv2core#";

class Lv2Info : public ::testing::Test {
  protected:
    Info read(const char* uri) {
        // A non-zero exit is recorded but does not stop the test; whatever was printed is still
        // parsed.
        const auto r = lv2test::run({"lv2info", uri}, {path.env()}, 60);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return parse(r.out);
    }
    lv2test::Lv2Path path;
    // Declared before unit, which is constructed from it.
    velmora::client::Bundle bundle = velmora::client::Bundle::open(std::string(VELMORA_BUNDLE_DIR));
    velmora::client::HostUnit unit{bundle};
};

// Symbols are what host sessions store: they must never change.
const char* const kSymbols[] = {"power", "mode",     "dry",      "wet",       "cartridge", "comp",
                                "level", "low_freq", "mid_freq", "high_freq", "level_in",  "meter"};

void expectControls(const Info& info, const std::vector<velmora::client::ParameterDescription>& params) {
    // Guards the kSymbols lookup below, which has exactly 12 entries. A failed ASSERT here leaves
    // only this function, and the calling test carries on.
    ASSERT_EQ(params.size(), 12u);
    for (size_t i = 0; i < params.size(); ++i) {
        SCOPED_TRACE(params[i].name);
        // Port index and parameter position must agree: parameter i is port i.
        const auto it = info.ports.find(static_cast<int>(i));
        ASSERT_NE(it, info.ports.end());
        const InfoPort& p = it->second;
        const bool meter = (params[i].info.flags & kAudioUnitParameterFlag_MeterReadOnly) != 0;
        // Only the last parameter is a meter, and it is the one control expected as an output
        // port.
        EXPECT_EQ(meter, i == 11);
        EXPECT_EQ(p.types, (std::set<std::string>{kLv2 + "ControlPort", kLv2 + (meter ? "OutputPort" : "InputPort")}));
        EXPECT_EQ(p.symbol, kSymbols[i]);
        EXPECT_EQ(p.name, params[i].name);
        // lv2info prints six decimals.
        EXPECT_NEAR(p.minimum, params[i].info.minValue, 1e-6);
        EXPECT_NEAR(p.maximum, params[i].info.maxValue, 1e-6);
        EXPECT_NEAR(p.defaultValue, params[i].info.defaultValue, 1e-6);
        // Value names count up in steps of 1 from the minimum: with a minimum of 0, the second
        // name belongs to 1. A parameter without names expects no scale points at all.
        std::map<float, std::string> expected;
        for (size_t k = 0; k < params[i].valueNames.size(); ++k)
            expected[params[i].info.minValue + static_cast<float>(k)] = params[i].valueNames[k];
        EXPECT_EQ(p.scalePoints, expected);
    }
}

}  // namespace

TEST_F(Lv2Info, StereoHasAControlPortPerParameterThenTwoAudioInsAndOuts) {
    const Info info = read(lv2test::kStereo);
    EXPECT_EQ(info.name, "Velmora");
    ASSERT_EQ(info.ports.size(), 16u);
    expectControls(info, unit.parameters());
    const char* const audio[] = {"in_l", "in_r", "out_l", "out_r"};
    for (int i = 0; i < 4; ++i) {
        // The 12 controls take ports 0 to 11, so audio starts at 12, inputs before outputs.
        const InfoPort& p = info.ports.at(12 + i);
        EXPECT_EQ(p.symbol, audio[i]);
        EXPECT_EQ(p.types, (std::set<std::string>{kLv2 + "AudioPort", kLv2 + (i < 2 ? "InputPort" : "OutputPort")}));
    }
}

TEST_F(Lv2Info, MonoHasTheSameControlsAndOneAudioInAndOut) {
    const Info info = read(lv2test::kMono);
    EXPECT_EQ(info.name, "Velmora Mono");
    // 12 controls plus one input and one output.
    ASSERT_EQ(info.ports.size(), 14u);
    expectControls(info, unit.parameters());
    EXPECT_EQ(info.ports.at(12).symbol, "in");
    EXPECT_EQ(info.ports.at(13).symbol, "out");
}

TEST_F(Lv2Info, BothListTheElevenFactoryPresets) {
    const std::vector<std::string> names = unit.presetNames();
    // Counted on the vector, since a repeated name would vanish in the set below.
    ASSERT_EQ(names.size(), 11u);
    const std::set<std::string> expected(names.begin(), names.end());
    EXPECT_EQ(read(lv2test::kStereo).presets, expected);
    EXPECT_EQ(read(lv2test::kMono).presets, expected);
}
