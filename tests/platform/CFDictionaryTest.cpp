#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/CoreFoundation.h"

namespace {

CFStringRef make(const char* text) { return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8); }

TEST(CFDictionary, StringKeysMatchByContent) {
    CFMutableDictionaryRef dict =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    const SInt32 zero = 0;
    CFNumberRef version = CFNumberCreate(nullptr, kCFNumberSInt32Type, &zero);
    CFStringRef key = make("version");
    CFDictionarySetValue(dict, key, version);
    CFDictionarySetValue(dict, CFSTR("name"), CFSTR("Default"));
    EXPECT_EQ(CFGetRetainCount(key), 2);
    EXPECT_EQ(CFGetRetainCount(version), 2);
    CFRelease(key);
    CFRelease(version);

    // A different object with the same text finds the entry.
    CFStringRef probe = make("version");
    const void* found = nullptr;
    EXPECT_TRUE(CFDictionaryGetValueIfPresent(dict, probe, &found));
    EXPECT_EQ(found, version);
    EXPECT_EQ(CFDictionaryGetValue(dict, CFSTR("version")), version);
    EXPECT_FALSE(CFDictionaryGetValueIfPresent(dict, CFSTR("data"), &found));
    EXPECT_EQ(CFDictionaryGetValue(dict, CFSTR("data")), nullptr);

    // Setting an existing key replaces the value and keeps one entry.
    CFDictionarySetValue(dict, probe, kCFBooleanTrue);
    EXPECT_EQ(CFDictionaryGetCount(dict), 2);
    EXPECT_EQ(CFDictionaryGetValue(dict, CFSTR("version")), kCFBooleanTrue);

    const void* keys[2];
    const void* values[2];
    CFDictionaryGetKeysAndValues(dict, keys, values);
    EXPECT_TRUE(CFEqual(keys[0], CFSTR("version")));
    EXPECT_TRUE(CFEqual(keys[1], CFSTR("name")));
    EXPECT_EQ(values[1], CFSTR("Default"));

    CFDictionaryRemoveValue(dict, probe);
    EXPECT_EQ(CFDictionaryGetCount(dict), 1);
    EXPECT_FALSE(CFDictionaryContainsKey(dict, CFSTR("version")));
    CFRelease(probe);
    CFRelease(dict);
}

TEST(CFDictionary, ReleasesWhatItHolds) {
    CFStringRef key = make("k");
    CFStringRef value = make("v");
    const void* keys[] = {key};
    const void* values[] = {value};
    CFDictionaryRef dict =
        CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(nullptr, 0, dict);
    EXPECT_TRUE(CFEqual(dict, copy));
    EXPECT_EQ(CFGetRetainCount(value), 3);
    CFRelease(dict);
    CFDictionaryRemoveAllValues(copy);
    EXPECT_EQ(CFGetRetainCount(key), 1);
    EXPECT_EQ(CFGetRetainCount(value), 1);
    CFRelease(copy);
    CFRelease(key);
    CFRelease(value);
}

TEST(CFDictionary, NullCallBacksUseIdentity) {
    static const char a1[] = "same", a2[] = "same";
    CFMutableDictionaryRef dict = CFDictionaryCreateMutable(nullptr, 0, nullptr, nullptr);
    CFDictionarySetValue(dict, a1, a2);
    EXPECT_EQ(CFDictionaryGetValue(dict, a1), a2);
    EXPECT_EQ(CFDictionaryGetValue(dict, a2), nullptr);
    CFDictionaryAddValue(dict, a1, a1);
    EXPECT_EQ(CFDictionaryGetValue(dict, a1), a2);
    CFDictionaryReplaceValue(dict, a2, a1);
    EXPECT_EQ(CFDictionaryGetCount(dict), 1);
    CFRelease(dict);
}

// A preset is a dictionary built from a file: each key added and each looked up must cost the
// same however many keys there are, or a file of many keys takes quadratic time to read.
TEST(CFDictionary, KeysAreFoundWithoutLookingThroughTheOthers) {
    for (const int count : {1000, 8000}) {
        std::vector<CFStringRef> keys;
        for (int i = 0; i < count; ++i) keys.push_back(make(("key " + std::to_string(i)).c_str()));
        CFMutableDictionaryRef dict =
            CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
        for (CFStringRef key : keys) CFDictionarySetValue(dict, key, kCFBooleanTrue);
        for (CFStringRef key : keys) CFDictionarySetValue(dict, key, kCFBooleanFalse);  // a later value replaces
        for (CFStringRef key : keys) EXPECT_EQ(CFDictionaryGetValue(dict, key), kCFBooleanFalse);
        for (int i = 0; i < count; i += 2) CFDictionaryRemoveValue(dict, keys[static_cast<size_t>(i)]);
        EXPECT_EQ(CFDictionaryGetCount(dict), count / 2);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(CFDictionaryContainsKey(dict, keys[static_cast<size_t>(i)]), i % 2 == 1) << i;
        // Five passes over the keys: a handful of probes per operation, not one per stored key.
        EXPECT_LE(ZamCFDictionaryGetProbeCount(dict), 3u * 5u * static_cast<uint64_t>(count)) << count << " keys";

        CFDictionaryRef copy = CFDictionaryCreateCopy(nullptr, dict);
        EXPECT_TRUE(CFEqual(copy, dict));
        EXPECT_LE(ZamCFDictionaryGetProbeCount(dict), 3u * 6u * static_cast<uint64_t>(count)) << count << " keys";
        CFRelease(copy);
        CFRelease(dict);
        for (CFStringRef key : keys) CFRelease(key);
    }
}

// Keys whose text was chosen to collide under an unkeyed hash that anyone can compute (the
// standard library's std::hash for strings, a fixed-seed Murmur variant: two 8-byte blocks, the
// second solved for from the first so that every key leaves the same state). A file full of
// them must not turn the dictionary back into a scan.
std::vector<std::string> keysCollidingUnderStdHash(size_t count) {
    constexpr uint64_t mul = (uint64_t{0xc6a4a793} << 32) + 0x5bd1e995;
    uint64_t inverse = mul;  // Newton's iteration for the inverse of an odd number modulo 2^64
    for (int i = 0; i < 6; ++i) inverse *= 2 - mul * inverse;
    const auto shiftMix = [](uint64_t v) { return v ^ (v >> 47); };  // its own inverse
    const auto mix = [&](uint64_t k) { return shiftMix(k * mul) * mul; };
    const auto unmix = [&](uint64_t d) { return shiftMix(d * inverse) * inverse; };
    const uint64_t start = 0xc70f6907u ^ (16 * mul);
    const uint64_t target = 0x0123456789abcdefu;
    std::vector<std::string> keys;
    for (uint64_t i = 0; keys.size() < count; ++i) {
        char first[9];
        std::snprintf(first, sizeof first, "%08llx", static_cast<unsigned long long>(i));
        uint64_t k1;
        std::memcpy(&k1, first, 8);
        const uint64_t k2 = unmix(((start ^ mix(k1)) * mul) ^ (target * inverse));
        char second[8];
        std::memcpy(second, &k2, 8);
        // Plain ASCII, so that the key is text.
        if (std::all_of(second, second + 8, [](char c) { return c > 0 && c < 0x7f; }))
            keys.push_back(std::string(first, 8) + std::string(second, 8));
    }
    return keys;
}

TEST(CFDictionary, KeysMadeToCollideUnderAKnownHashStillSpreadOut) {
    const std::vector<std::string> texts = keysCollidingUnderStdHash(4000);
    // The premise: they all collide under std::hash (skipped where the library hashes otherwise).
    const size_t common = std::hash<std::string>{}(texts[0]);
    if (!std::all_of(texts.begin(), texts.end(),
                     [&](const std::string& t) { return std::hash<std::string>{}(t) == common; }))
        GTEST_SKIP() << "this standard library's std::hash is not the one the keys were made for";

    CFMutableDictionaryRef dict =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    for (const std::string& text : texts) {
        CFStringRef key = make(text.c_str());
        ASSERT_NE(key, nullptr);
        CFDictionarySetValue(dict, key, kCFBooleanTrue);
        CFRelease(key);
    }
    EXPECT_EQ(CFDictionaryGetCount(dict), static_cast<CFIndex>(texts.size()));
    EXPECT_LE(ZamCFDictionaryGetProbeCount(dict), 3u * texts.size());
    CFRelease(dict);
}

// Keys given twice to CFDictionaryCreate: the later value wins, the first key object stays, and
// the order of the others is kept after removals.
TEST(CFDictionary, CreateKeepsTheLaterOfTwoEqualKeysAndTheInsertionOrder) {
    CFStringRef first = make("a"), second = make("a");
    const void* keys[] = {first, CFSTR("b"), second, CFSTR("c"), CFSTR("d")};
    const void* values[] = {CFSTR("1"), CFSTR("2"), CFSTR("3"), CFSTR("4"), CFSTR("5")};
    CFDictionaryRef dict =
        CFDictionaryCreate(nullptr, keys, values, 5, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    ASSERT_EQ(CFDictionaryGetCount(dict), 4);
    EXPECT_TRUE(CFEqual(CFDictionaryGetValue(dict, CFSTR("a")), CFSTR("3")));
    CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(nullptr, 0, dict);
    CFDictionaryRemoveValue(copy, CFSTR("b"));
    CFDictionarySetValue(copy, CFSTR("e"), CFSTR("6"));
    const void* got[4];
    CFDictionaryGetKeysAndValues(copy, got, nullptr);
    EXPECT_EQ(got[0], first);
    EXPECT_TRUE(CFEqual(got[1], CFSTR("c")));
    EXPECT_TRUE(CFEqual(got[2], CFSTR("d")));
    EXPECT_TRUE(CFEqual(got[3], CFSTR("e")));
    CFRelease(copy);
    CFRelease(dict);
    CFRelease(first);
    CFRelease(second);
}

}  // namespace
