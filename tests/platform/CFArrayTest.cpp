/*
 * Checks how a CFArray treats its elements under two sets of callbacks. With kCFTypeArrayCallBacks
 * it retains what it holds and compares by content; with null callbacks it keeps bare pointers and
 * leaves the elements to their owner.
 */
#include <gtest/gtest.h>

#include "platform/AudioUnitTypes.h"
#include "platform/CoreFoundation.h"

namespace {

TEST(CFArray, TypeCallBacksRetainTheElements) {
    CFStringRef off = CFStringCreateWithCString(nullptr, "Off", kCFStringEncodingUTF8);
    CFStringRef on = CFStringCreateWithCString(nullptr, "On", kCFStringEncodingUTF8);
    const void* values[] = {off, on};
    CFArrayRef array = CFArrayCreate(nullptr, values, 2, &kCFTypeArrayCallBacks);
    // One reference from the create call and one from the array.
    EXPECT_EQ(CFGetRetainCount(off), 2);

    // Handing the only reference to the array, as the value-names property does.
    CFRelease(off);
    // From here the array alone keeps both strings alive, so the reads below depend on its
    // retains.
    CFRelease(on);
    ASSERT_EQ(CFArrayGetCount(array), 2);
    EXPECT_TRUE(CFEqual(CFArrayGetValueAtIndex(array, 0), CFSTR("Off")));
    EXPECT_TRUE(CFEqual(CFArrayGetValueAtIndex(array, 1), CFSTR("On")));
    // Index 2 is one past the end and gives null.
    EXPECT_EQ(CFArrayGetValueAtIndex(array, 2), nullptr);
    // The search compares contents: this "On" is not the string object that was stored.
    EXPECT_EQ(CFArrayGetFirstIndexOfValue(array, CFRangeMake(0, 2), CFSTR("On")), 1);

    // A capacity of 0 sets no limit on growth.
    CFMutableArrayRef copy = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    CFArrayAppendValue(copy, CFArrayGetValueAtIndex(array, 0));
    CFArrayAppendValue(copy, CFArrayGetValueAtIndex(array, 1));
    EXPECT_TRUE(CFEqual(copy, array));
    // The array and its copy hold one reference each; removing the element from the copy brings
    // the count back to 1.
    EXPECT_EQ(CFGetRetainCount(CFArrayGetValueAtIndex(array, 0)), 2);
    CFArrayRemoveValueAtIndex(copy, 0);
    EXPECT_EQ(CFGetRetainCount(CFArrayGetValueAtIndex(array, 0)), 1);
    EXPECT_EQ(CFArrayGetCount(copy), 1);
    CFRelease(copy);
    CFRelease(array);
}

TEST(CFArray, NullCallBacksHoldRawPointers) {
    // The factory-preset list points at records owned by the unit.
    AUPreset presets[3] = {{0, CFSTR("Default")}, {1, CFSTR("Warm")}, {2, CFSTR("Total Squash")}};
    // The capacity of 3 is no ceiling, as the insertion below makes four elements.
    CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 3, nullptr);
    // p must be a reference: with a copy, &p would be the address of a loop variable that is gone
    // after each round.
    for (const AUPreset& p : presets) CFArrayAppendValue(array, &p);
    ASSERT_EQ(CFArrayGetCount(array), 3);
    for (CFIndex i = 0; i < 3; ++i) {
        const auto* p = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(array, i));
        // The very same address must come back, not an equal record.
        EXPECT_EQ(p, &presets[i]);
        EXPECT_EQ(p->presetNumber, i);
    }
    // The same pointer may be held twice; here it stands both first and last.
    CFArrayInsertValueAtIndex(array, 0, &presets[2]);
    EXPECT_EQ(CFArrayGetValueAtIndex(array, 0), &presets[2]);
    // Drops the pointers and leaves the presets themselves untouched.
    CFArrayRemoveAllValues(array);
    EXPECT_EQ(CFArrayGetCount(array), 0);
    CFRelease(array);
}

}  // namespace
