/*
 * Runs byte-buffer objects through their life: bytes are appended, read back by range, compared by
 * content and cut short. The other cases cover a buffer with a fixed capacity and creation from no
 * bytes at all.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/CoreFoundation.h"

namespace {

TEST(CFData, AppendBuildsABlob) {
    // The saved-state blob is built like this: a magic, then 8-byte entries.
    CFMutableDataRef data = CFDataCreateMutable(nullptr, 0);
    const UInt8 magic[] = {'Z', 'A', 'M', 'p'};
    const UInt8 entry[] = {0, 0, 0, 2, 0x41, 0x20, 0, 0};
    CFDataAppendBytes(data, magic, 4);
    CFDataAppendBytes(data, entry, 8);
    CFDataAppendBytes(data, entry, 0);
    ASSERT_EQ(CFDataGetLength(data), 12);
    EXPECT_EQ(std::vector<UInt8>(CFDataGetBytePtr(data), CFDataGetBytePtr(data) + 4),
              std::vector<UInt8>(magic, magic + 4));

    UInt8 part[3] = {};
    // Offset 7 is index 3 of the entry that starts at offset 4, so the three bytes read are 2,
    // 0x41 and 0x20.
    CFDataGetBytes(data, CFRangeMake(7, 3), part);
    EXPECT_EQ(part[0], 2);
    EXPECT_EQ(part[1], 0x41);
    EXPECT_EQ(part[2], 0x20);

    CFDataRef copy = CFDataCreate(nullptr, CFDataGetBytePtr(data), CFDataGetLength(data));
    EXPECT_TRUE(CFEqual(copy, data));
    CFDataSetLength(data, 4);
    EXPECT_FALSE(CFEqual(copy, data));
    EXPECT_EQ(CFDataGetLength(data), 4);
    CFRelease(copy);
    CFRelease(data);
}

TEST(CFData, CapacityCapsGrowth) {
    CFMutableDataRef data = CFDataCreateMutable(nullptr, 5);
    const UInt8 bytes[] = {1, 2, 3, 4, 5, 6, 7};
    CFDataAppendBytes(data, bytes, 3);
    // Only two of these four bytes fit under the capacity of 5: the append is cut short, not
    // rejected.
    CFDataAppendBytes(data, bytes, 4);
    EXPECT_EQ(CFDataGetLength(data), 5);
    CFRelease(data);
}

TEST(CFData, EmptyData) {
    CFDataRef empty = CFDataCreate(nullptr, nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(CFDataGetLength(empty), 0);
    // A null pointer is accepted only together with length 0.
    EXPECT_EQ(CFDataCreate(nullptr, nullptr, 4), nullptr);
    CFRelease(empty);
}

}  // namespace
