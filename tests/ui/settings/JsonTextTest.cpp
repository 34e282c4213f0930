/*
 * Holds parseJson to the behaviour of nlohmann::json on valid text and to an empty result on
 * anything malformed or nested too deeply. The accepted cases are compared with the library's own
 * parse, so no expected values are written out. The depth and size tests build their input in
 * code, which separates deep nesting, which is refused, from long flat input, which is not.
 */
#include <gtest/gtest.h>

#include "ui/settings/JsonText.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

using nlohmann::json;
using zam::ui::parseJson;

std::string nestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The innermost {} is already one level, so depth - 1 wrappers go around it: depth 3 gives
// {"k":{"k":{}}}. depth must be at least 1.
std::string nestedObjects(int depth) {
    std::string text;
    for (int i = 1; i < depth; ++i) text += R"({"k":)";
    text += "{}";
    text += std::string(depth - 1, '}');
    return text;
}

TEST(JsonText, ValuesReadAsTheLibraryReadsThem) {
    const char* const cases[] = {
        R"({"s":"Grüße \u2713 \"q\"\n","i":-42,"u":18446744073709551615,"f":-1.5e-300,"t":true,"f0":false,"n":null})",
        R"([[],{},[{}],{"a":[1,[2,{"b":[]}]]}])",
        R"({"dup":1,"dup":2})",
        R"("just a string")",
        "  7  ",
        "null",
        R"({"":{"":""}})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const std::optional<json> parsed = parseJson(text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, json::parse(text));
        // Equality treats 7 and 7.0 as the same number, so the dumps are compared too, to catch a
        // changed number type.
        EXPECT_EQ(parsed->dump(), json::parse(text).dump());
    }
}

TEST(JsonText, NestingBeyondTheLimitIsRefused) {
    struct Case {
        const char* name;
        std::string text;
        int maxDepth;
        bool accepted;
    };
    // The member case holds 200 arrays inside an object, 201 levels in all. The million-level
    // cases need the limit to act before any recursion follows the nesting down, since that would
    // exhaust the stack.
    const Case cases[] = {
        {"arrays at the limit", nestedArrays(64), 64, true},
        {"arrays one past the limit", nestedArrays(65), 64, false},
        {"objects at the limit", nestedObjects(64), 64, true},
        {"objects one past the limit", nestedObjects(65), 64, false},
        {"a scalar needs no depth", "1", 0, true},
        {"an empty object is one level", "{}", 0, false},
        {"deep inside a member", R"({"a":)" + nestedArrays(200) + "}", 64, false},
        {"far too deep to walk", nestedArrays(1000000), 64, false},
        {"unterminated and deep", std::string(1000000, '['), 64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseJson(c.text, c.maxDepth).has_value(), c.accepted);
    }
}

TEST(JsonText, HugeFlatInputIsAccepted) {
    // Both texts are just two levels deep however many siblings they hold, so the limit has to
    // count open levels and not brackets seen.
    constexpr int kCount = 200000;
    std::string objects = "[";
    std::string members = "{";
    for (int i = 0; i < kCount; ++i) {
        objects += i ? ",{}" : "{}";
        members += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":[]";
    }
    objects += "]";
    members += "}";

    const std::optional<json> array = parseJson(objects);
    ASSERT_TRUE(array.has_value());
    ASSERT_EQ(array->size(), std::size_t{kCount});
    EXPECT_EQ(array->back(), json::object());

    const std::optional<json> object = parseJson(members);
    ASSERT_TRUE(object.has_value());
    ASSERT_EQ(object->size(), std::size_t{kCount});
    EXPECT_EQ(object->at("k199999"), json::array());
}

TEST(JsonText, MalformedTextGivesNothing) {
    // The byte cases each break UTF-8 differently: ff and fe never occur in it, c3 lacks its
    // second byte, and ed a0 80 encodes a surrogate. The explicit length of 8 keeps the zero byte
    // after the seven characters of the object. The last case starts with a byte order mark and
    // must fail for the text after the object.
    const std::string cases[] = {
        "",
        "   ",
        R"({"a":1,)",
        R"({"a":1} {"b":2})",
        R"({"a":1}])",
        R"({"a" 1})",
        R"({a:1})",
        R"(['single'])",
        "[1,]",
        "[01]",
        "[NaN]",
        "// comment\n{}",
        "{\"a\":\"\xff\xfe\"}",
        "{\"a\":\"\xc3\"}",
        "{\"a\":\"\xed\xa0\x80\"}",
        R"({"a":"\ud800"})",
        "{\"a\":\"tab\there\"}",
        std::string("{\"a\":1}\0", 8),
        "\xef\xbb\xbf{}garbage",
    };
    for (const std::string& text : cases) {
        // PrintToString makes control characters and invalid bytes readable in the failure
        // message.
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(parseJson(text), std::nullopt);
    }
}

}  // namespace
