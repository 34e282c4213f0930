/*
 * Checks the rules that all object kinds share: reference counting, null arguments, type
 * identifiers and equality across kinds. Destruction is observed through an array's release
 * callback, and the count is also put under load from several threads. Constants are released more
 * often than retained, which must leave them usable.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/CoreFoundation.h"

namespace {

// The callback receives only the allocator and the element, so its count has to live outside the
// test. It is reset before use because it outlasts a single run.
int releasedValues = 0;
void countRelease(CFAllocatorRef, const void*) { ++releasedValues; }

TEST(CFObject, DestroysAtTheLastRelease) {
    // An array's element callbacks run when the array is destroyed, which makes its
    // destruction observable.
    const CFArrayCallBacks callBacks{0, nullptr, countRelease, nullptr, nullptr};
    const void* values[] = {"a", "b"};
    releasedValues = 0;
    CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, values, 2, &callBacks);
    ASSERT_EQ(CFGetRetainCount(array), 1);

    EXPECT_EQ(CFRetain(array), array);
    EXPECT_EQ(CFGetRetainCount(array), 2);
    CFRelease(array);
    EXPECT_EQ(CFGetRetainCount(array), 1);
    // Dropping the second reference must not touch the elements; only the last release does, once
    // for each of the two.
    EXPECT_EQ(releasedValues, 0);
    CFRelease(array);
    EXPECT_EQ(releasedValues, 2);
}

TEST(CFObject, NullIsTolerated) {
    CFRelease(nullptr);
    EXPECT_EQ(CFRetain(nullptr), nullptr);
    EXPECT_EQ(CFGetRetainCount(nullptr), 0);
    EXPECT_FALSE(CFEqual(nullptr, CFSTR("x")));
    EXPECT_TRUE(CFEqual(nullptr, nullptr));
}

TEST(CFObject, TypeIDsAreDistinct) {
    const SInt32 one = 1;
    const UInt8 byte = 0;
    // The order must match that of the expected array below, as the two are paired by index.
    CFTypeRef objects[] = {
        CFStringCreateWithCString(nullptr, "s", kCFStringEncodingUTF8),
        CFNumberCreate(nullptr, kCFNumberSInt32Type, &one),
        CFDataCreate(nullptr, &byte, 1),
        CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks),
        CFDictionaryCreate(nullptr, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                           &kCFTypeDictionaryValueCallBacks),
        CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>("/a"), 2, false),
        kCFBooleanTrue,
    };
    const CFTypeID expected[] = {CFStringGetTypeID(),     CFNumberGetTypeID(), CFDataGetTypeID(),   CFArrayGetTypeID(),
                                 CFDictionaryGetTypeID(), CFURLGetTypeID(),    CFBooleanGetTypeID()};
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        EXPECT_EQ(CFGetTypeID(objects[i]), expected[i]) << i;
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(expected[i], expected[j]);
        // The modulo pairs the last object with the first, so each object is compared with one of
        // a different kind.
        EXPECT_FALSE(CFEqual(objects[i], objects[(i + 1) % std::size(objects)]));
    }
    for (CFTypeRef o : objects) CFRelease(o);
}

TEST(CFObject, ConcurrentRetainAndReleaseKeepTheCount) {
    CFStringRef shared = CFStringCreateWithCString(nullptr, "shared", kCFStringEncodingUTF8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([shared] {
            for (int i = 0; i < 20000; ++i) {
                // Half the traffic goes through containers, as saved state does.
                CFRetain(shared);
                // The array takes its own reference, so the local one can go before the array
                // does. Each round adds two references and drops two, which leaves the count at 1
                // after all 160000 rounds.
                const void* values[] = {shared};
                CFArrayRef a = CFArrayCreate(nullptr, values, 1, &kCFTypeArrayCallBacks);
                CFRelease(shared);
                CFRelease(a);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(CFGetRetainCount(shared), 1);
    CFRelease(shared);
}

TEST(CFBoolean, ConstantsSurviveRelease) {
    // Neither release has a matching retain.
    CFRelease(kCFBooleanTrue);
    CFRelease(kCFBooleanTrue);
    EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
    EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
    EXPECT_FALSE(CFEqual(kCFBooleanTrue, kCFBooleanFalse));
}

}  // namespace
