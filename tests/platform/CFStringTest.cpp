/*
 * Checks text objects from creation to output: UTF-8, Latin-1 and ASCII input is validated and
 * converted, and lengths are counted in UTF-16 units. Output into a caller's buffer must fail when
 * the text does not fit or the encoding cannot express it. The remaining cases cover interned
 * constants, ordering and appending to a mutable string.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/CoreFoundation.h"

namespace {

// The length counts UTF-16 code units, not bytes or characters: the emoji is four bytes of UTF-8
// but two units.
struct Text {
    const char* utf8;
    CFIndex utf16Length;
};

TEST(CFString, Utf8RoundTrip) {
    const Text cases[] = {
        {"", 0},
        {"LEVEL IN", 8},
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         5},                              // two-byte forms
        {"\xE2\x82\xAC 5", 3},            // euro sign, three bytes
        {"\xF0\x9F\x8E\x9B", 2},          // knob emoji: one surrogate pair
        {"\xE6\x97\xA5\xE6\x9C\xAC", 2},  // CJK
    };
    for (const Text& c : cases) {
        CFStringRef s = CFStringCreateWithCString(nullptr, c.utf8, kCFStringEncodingUTF8);
        ASSERT_NE(s, nullptr) << c.utf8;
        EXPECT_EQ(CFStringGetLength(s), c.utf16Length) << c.utf8;

        const std::size_t bytes = std::string(c.utf8).size();
        // The filler exposes a missing terminator: without one, the comparison below would read a
        // trailing x. For the euro case the text is 5 bytes, so a size of 6 succeeds and 5 is
        // refused.
        std::string buffer(bytes + 1, 'x');
        EXPECT_TRUE(CFStringGetCString(s, buffer.data(), bytes + 1, kCFStringEncodingUTF8));
        EXPECT_STREQ(buffer.c_str(), c.utf8);
        // No room for the terminating zero: refused.
        if (bytes > 0) {
            EXPECT_FALSE(CFStringGetCString(s, buffer.data(), bytes, kCFStringEncodingUTF8));
        }
        // The maximum is computed from the length alone, so it is an upper bound and may exceed
        // the real size.
        EXPECT_GE(CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8),
                  static_cast<CFIndex>(bytes));
        EXPECT_STREQ(CFStringGetCStringPtr(s, kCFStringEncodingUTF8), c.utf8);
        CFRelease(s);
    }
}

TEST(CFString, InvalidUtf8IsRefused) {
    const char* cases[] = {
        "\x80",              // lone continuation byte
        "a\xC3",             // truncated sequence
        "\xC0\xAF",          // overlong slash
        "\xE0\x80\xAF",      // overlong, three bytes
        "\xED\xA0\x80",      // UTF-16 surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xFF",
    };
    // One bad sequence rejects the whole string, even after valid text as in the truncated case;
    // nothing is replaced or dropped.
    for (const char* c : cases) EXPECT_EQ(CFStringCreateWithCString(nullptr, c, kCFStringEncodingUTF8), nullptr) << c;
    EXPECT_EQ(CFStringCreateWithCString(nullptr, nullptr, kCFStringEncodingUTF8), nullptr);
}

TEST(CFString, OtherEncodings) {
    // The single Latin-1 byte E9 becomes the two bytes C3 A9 in UTF-8. ASCII has no form for it,
    // so the ASCII calls below must fail and not substitute another character.
    CFStringRef latin = CFStringCreateWithCString(nullptr, "caf\xE9", kCFStringEncodingISOLatin1);
    char buffer[16];
    ASSERT_TRUE(CFStringGetCString(latin, buffer, sizeof buffer, kCFStringEncodingUTF8));
    EXPECT_STREQ(buffer, "caf\xC3\xA9");
    EXPECT_FALSE(CFStringGetCString(latin, buffer, sizeof buffer, kCFStringEncodingASCII));
    EXPECT_EQ(CFStringGetCStringPtr(latin, kCFStringEncodingASCII), nullptr);
    ASSERT_TRUE(CFStringGetCString(latin, buffer, sizeof buffer, kCFStringEncodingISOLatin1));
    EXPECT_STREQ(buffer, "caf\xE9");
    EXPECT_EQ(CFStringCreateWithCString(nullptr, "caf\xE9", kCFStringEncodingASCII), nullptr);
    CFRelease(latin);

    const UInt8 bytes[] = {'O', 'n', 0xE2, 0x80, 0xA2};
    // The explicit length ends the text after two bytes, as there is no terminator. A length of 4,
    // tried below, cuts the three-byte sequence after its second byte and is refused.
    CFStringRef fromBytes = CFStringCreateWithBytes(nullptr, bytes, 2, kCFStringEncodingUTF8, false);
    EXPECT_TRUE(CFEqual(fromBytes, CFSTR("On")));
    CFRelease(fromBytes);
    EXPECT_EQ(CFStringCreateWithBytes(nullptr, bytes, 4, kCFStringEncodingUTF8, false), nullptr);
}

TEST(CFString, ConstantsAreInternedAndNeverFreed) {
    CFStringRef a = CFSTR("Untitled");
    EXPECT_EQ(a, CFSTR("Untitled"));
    // These releases have no matching retains, yet the constant must stay readable afterwards.
    CFRelease(a);
    CFRelease(a);
    EXPECT_EQ(CFStringGetLength(a), 8);

    CFStringRef made = CFStringCreateWithCString(nullptr, "Untitled", kCFStringEncodingUTF8);
    // Creating a string at run time does not return the interned constant, so equality and hash
    // have to come from the content.
    EXPECT_NE(made, a);
    EXPECT_TRUE(CFEqual(made, a));
    EXPECT_EQ(CFHash(made), CFHash(a));
    CFRelease(made);
}

TEST(CFString, Compare) {
    struct Case {
        const char* a;
        const char* b;
        CFStringCompareFlags flags;
        CFComparisonResult expected;
    };
    // Order follows character codes, not a dictionary: capital A (0x41) sorts before small a
    // (0x61), and z (0x7A) before é (0xE9). A string that is a prefix of another sorts first.
    const Case cases[] = {
        {"abc", "abc", 0, kCFCompareEqualTo},
        {"abc", "abd", 0, kCFCompareLessThan},
        {"abc", "ab", 0, kCFCompareGreaterThan},
        {"ABC", "abc", 0, kCFCompareLessThan},
        {"ABC", "abc", kCFCompareCaseInsensitive, kCFCompareEqualTo},
        {"z", "\xC3\xA9", 0, kCFCompareLessThan},
    };
    for (const Case& c : cases) {
        CFStringRef a = CFStringCreateWithCString(nullptr, c.a, kCFStringEncodingUTF8);
        CFStringRef b = CFStringCreateWithCString(nullptr, c.b, kCFStringEncodingUTF8);
        EXPECT_EQ(CFStringCompare(a, b, c.flags), c.expected) << c.a << " vs " << c.b;
        CFRelease(a);
        CFRelease(b);
    }
}

TEST(CFString, MutableAppend) {
    CFMutableStringRef s = CFStringCreateMutable(nullptr, 0);
    CFStringAppend(s, CFSTR("Side"));
    CFStringAppendCString(s, "chain \xF0\x9F\x8E\x9B", kCFStringEncodingUTF8);
    EXPECT_TRUE(CFEqual(s, CFSTR("Sidechain \xF0\x9F\x8E\x9B")));
    // Ten units for the word and its space, plus two for the emoji's surrogate pair.
    EXPECT_EQ(CFStringGetLength(s), 12);
    CFRelease(s);
}

}  // namespace
