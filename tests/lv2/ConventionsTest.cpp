// The LV2 conventions the description follows, read as hosts read them through lilv: the
// bypass designation, switches and choices, the maker, terms and version, and what POWER as a
// host's bypass does to the signal.
#include <gtest/gtest.h>

#include <lv2/core/lv2.h>

#include <string>

#include "tests/lv2/LilvWorld.h"
#include "tests/lv2/Tools.h"
#include "version/Version.h"

using lv2test::Hosted;
using lv2test::World;

namespace {

const char* const kUris[] = {lv2test::kMono, lv2test::kStereo};
constexpr const char* kDoap = "http://usefulinc.com/ns/doap#";

struct Node {
    LilvNode* node;
    explicit Node(LilvNode* n) : node(n) {}
    explicit Node(const std::string& uri) : node(lilv_new_uri(World::shared().world(), uri.c_str())) {}
    ~Node() { lilv_node_free(node); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    std::string text() const { return node ? lilv_node_as_string(node) : ""; }
};

bool portHas(const LilvPlugin* p, const char* symbol, const char* property) {
    Node sym(lilv_new_string(World::shared().world(), symbol));
    const LilvPort* port = lilv_plugin_get_port_by_symbol(p, sym.node);
    Node prop{std::string(property)};
    return port && lilv_port_has_property(p, port, prop.node);
}

int intValue(const LilvPlugin* p, const std::string& predicate) {
    Node key(predicate);
    LilvNodes* values = lilv_plugin_get_value(p, key.node);
    const int v = values && lilv_nodes_size(values) == 1 ? lilv_node_as_int(lilv_nodes_get_first(values)) : -1;
    lilv_nodes_free(values);
    return v;
}

}  // namespace

TEST(Lv2Conventions, PowerIsThePluginsEnableSwitch) {
    for (const char* uri : kUris) {
        SCOPED_TRACE(uri);
        const LilvPlugin* p = World::shared().plugin(uri);
        ASSERT_NE(p, nullptr);
        Node input{std::string(LV2_CORE__InputPort)}, enabled{std::string(LV2_CORE__enabled)};
        const LilvPort* port = lilv_plugin_get_port_by_designation(p, input.node, enabled.node);
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(std::string(lilv_node_as_string(lilv_port_get_symbol(p, port))), "power");
    }
}

// A switch is toggled; a choice between named settings is an integer enumeration.
TEST(Lv2Conventions, SwitchesAreToggledAndChoicesAreEnumerations) {
    struct Case {
        const char* symbol;
        bool toggled, enumeration;
    };
    const Case cases[] = {{"power", true, false},    {"mode", false, true},     {"cartridge", false, true},
                          {"low_freq", false, true}, {"mid_freq", false, true}, {"high_freq", false, true},
                          {"comp", false, false},    {"level", false, false}};
    const LilvPlugin* p = World::shared().plugin(lv2test::kStereo);
    ASSERT_NE(p, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(portHas(p, c.symbol, LV2_CORE__toggled), c.toggled);
        EXPECT_EQ(portHas(p, c.symbol, LV2_CORE__enumeration), c.enumeration);
        EXPECT_EQ(portHas(p, c.symbol, LV2_CORE__integer), c.enumeration);
    }
}

TEST(Lv2Conventions, HostsFindTheMakerTermsAndAReleasedVersion) {
    for (const char* uri : kUris) {
        SCOPED_TRACE(uri);
        const LilvPlugin* p = World::shared().plugin(uri);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Node(lilv_plugin_get_author_name(p)).text(), "Zambro");
        EXPECT_EQ(Node(lilv_plugin_get_author_email(p)).text(), "mailto:support@zambro.example");
        EXPECT_EQ(Node(lilv_plugin_get_author_homepage(p)).text(), "https://zambro.example/");
        Node project(lilv_plugin_get_project(p)), license(std::string(kDoap) + "license");
        ASSERT_NE(project.node, nullptr);
        EXPECT_EQ(Node(lilv_world_get(World::shared().world(), project.node, license.node, nullptr)).text(),
                  "https://zambro.example/velmora/license");
        // Minor version 0 and odd numbers mark development versions, which hosts may hide.
        const int minor = intValue(p, LV2_CORE__minorVersion), micro = intValue(p, LV2_CORE__microVersion);
        EXPECT_GT(minor, 0);
        EXPECT_EQ(minor % 2, 0);
        EXPECT_EQ(micro % 2, 0);
        // The project's own version, as it is: the major version lives in the URI.
        EXPECT_EQ(minor, static_cast<int>(velmora::version::kMinor));
        EXPECT_EQ(micro, static_cast<int>(velmora::version::kPatch));
    }
}

// A host's bypass through POWER fades rather than cuts, and once the fade has died away the
// output is the input, bit for bit.
TEST(Lv2Conventions, PowerOffPassesTheInputExactlyOnceTheFadeSettles) {
    constexpr uint32_t kSecond = 48000, kBlock = 4096;
    Hosted h(lv2test::kStereo, nullptr, kBlock + kSecond + kBlock);
    ASSERT_TRUE(h.ok());
    h.run(0, kBlock);
    h.control("power") = 0.0f;
    h.run(kBlock, kSecond);
    size_t fading = 0;
    for (uint32_t i = kBlock; i < kBlock + 64; ++i) fading += h.output(0)[i] != h.input(0)[i];
    EXPECT_GT(fading, 48u) << "the switch should not cut at once";
    h.run(kBlock + kSecond, kBlock);
    for (unsigned c = 0; c < 2; ++c)
        for (uint32_t i = kBlock + kSecond; i < kBlock + kSecond + kBlock; ++i)
            ASSERT_EQ(h.output(c)[i], h.input(c)[i]) << c << " " << i;
}
