#include <gtest/gtest.h>

#include <string>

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

}  // namespace
