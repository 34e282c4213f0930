/*
 * Checks that numbers survive storage and that conversions are honest about loss. Values go in
 * through CFNumberCreate with a type tag and a pointer, and come out through CFNumberGetValue,
 * whose result tells whether the value arrived exactly. Further cases cover the fixed-width type
 * reported for each C type, and comparison and hashing across integer and floating storage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/CoreFoundation.h"

namespace {

struct RoundTrip {
    CFNumberType type;
    CFNumberType reported;
    double value;
};

// T must have exactly the width that the type tag names, because both calls see only an untyped
// pointer. Reading back at the stored width must be exact, even for 0.1 or -8.96f, which binary
// cannot hold precisely: the same rounded value goes in and comes out.
template <class T>
bool roundTrips(CFNumberType type, T value) {
    CFNumberRef n = CFNumberCreate(nullptr, type, &value);
    T back{};
    const bool ok = CFNumberGetValue(n, type, &back) && back == value;
    CFRelease(n);
    return ok;
}

TEST(CFNumber, EveryTypeRoundTrips) {
    EXPECT_TRUE(roundTrips<std::int8_t>(kCFNumberSInt8Type, -128));
    EXPECT_TRUE(roundTrips<std::int16_t>(kCFNumberSInt16Type, -32768));
    EXPECT_TRUE(roundTrips<std::int32_t>(kCFNumberSInt32Type, 0x61756678));  // 'aufx'
    EXPECT_TRUE(roundTrips<std::int64_t>(kCFNumberSInt64Type, std::numeric_limits<std::int64_t>::min()));
    EXPECT_TRUE(roundTrips<float>(kCFNumberFloat32Type, -8.96f));
    EXPECT_TRUE(roundTrips<double>(kCFNumberFloat64Type, 0.1));
    EXPECT_TRUE(roundTrips<char>(kCFNumberCharType, 'x'));
    EXPECT_TRUE(roundTrips<short>(kCFNumberShortType, 1234));
    EXPECT_TRUE(roundTrips<int>(kCFNumberIntType, -7));
    // The shift needs a 64-bit long, which the 8-byte size expected for kCFNumberLongType below
    // also assumes.
    EXPECT_TRUE(roundTrips<long>(kCFNumberLongType, 1L << 40));
    EXPECT_TRUE(roundTrips<long long>(kCFNumberLongLongType, -(1LL << 50)));
    EXPECT_TRUE(roundTrips<float>(kCFNumberFloatType, 1e-3f));
    EXPECT_TRUE(roundTrips<double>(kCFNumberDoubleType, 44100.0));
    EXPECT_TRUE(roundTrips<long>(kCFNumberCFIndexType, -1));
}

TEST(CFNumber, ReportsFixedWidthTypes) {
    const struct {
        CFNumberType created;
        CFNumberType reported;
        CFIndex size;
        bool isFloat;
    } cases[] = {
        {kCFNumberCharType, kCFNumberSInt8Type, 1, false},    {kCFNumberShortType, kCFNumberSInt16Type, 2, false},
        {kCFNumberIntType, kCFNumberSInt32Type, 4, false},    {kCFNumberSInt32Type, kCFNumberSInt32Type, 4, false},
        {kCFNumberLongType, kCFNumberSInt64Type, 8, false},   {kCFNumberFloatType, kCFNumberFloat32Type, 4, true},
        {kCFNumberDoubleType, kCFNumberFloat64Type, 8, true},
    };
    for (const auto& c : cases) {
        // Eight zero bytes are enough for the widest type in the table, and they read as zero in
        // both integer and floating formats.
        const std::uint64_t zero = 0;
        CFNumberRef n = CFNumberCreate(nullptr, c.created, &zero);
        EXPECT_EQ(CFNumberGetType(n), c.reported) << c.created;
        EXPECT_EQ(CFNumberGetByteSize(n), c.size) << c.created;
        EXPECT_EQ(bool(CFNumberIsFloatType(n)), c.isFloat) << c.created;
        CFRelease(n);
    }
    // An unknown type tag gives null. The address of cases only serves as a non-null pointer.
    EXPECT_EQ(CFNumberCreate(nullptr, 99, &cases), nullptr);
}

TEST(CFNumber, ConversionReportsLoss) {
    // The stored value is kept as a double and written as Float64 or SInt64 depending on
    // storedAsFloat. The exact field is the result wanted from CFNumberGetValue, while expected is
    // the value it must deliver even when that result is false.
    struct Case {
        double stored;
        bool storedAsFloat;
        CFNumberType target;
        double expected;
        bool exact;
    };
    // Out-of-range integers clamp to the nearest limit, so 70000 becomes 32767, and NaN becomes 0.
    // For floats, 0.1 is inexact because narrowing the double changes it, whereas 0.5 is a power
    // of two and fits both widths.
    const Case cases[] = {
        {300, false, kCFNumberSInt8Type, 127, false},  // saturated
        {-5, false, kCFNumberSInt8Type, -5, true},
        {70000, false, kCFNumberSInt16Type, 32767, false},
        {3.0, true, kCFNumberSInt32Type, 3, true},
        {3.75, true, kCFNumberSInt32Type, 3, false},  // truncated towards zero
        {-3.75, true, kCFNumberSInt32Type, -3, false},
        {1e12, true, kCFNumberSInt32Type, 2147483647, false},
        {NAN, true, kCFNumberSInt32Type, 0, false},
        {16777217, false, kCFNumberFloat32Type, 16777216, false},  // 2^24 + 1 needs 25 bits
        {16777216, false, kCFNumberFloat32Type, 16777216, true},
        {0.1, true, kCFNumberFloat32Type, 0.1f, false},
        {0.5, true, kCFNumberFloat32Type, 0.5, true},
        {42, false, kCFNumberFloat64Type, 42, true},
    };
    for (const Case& c : cases) {
        CFNumberRef n;
        if (c.storedAsFloat) {
            n = CFNumberCreate(nullptr, kCFNumberFloat64Type, &c.stored);
        } else {
            // The cast loses nothing, since the rows stored as integers hold whole numbers.
            const auto i = static_cast<std::int64_t>(c.stored);
            n = CFNumberCreate(nullptr, kCFNumberSInt64Type, &i);
        }
        double got = 0;
        bool exact = false;
        // Each branch supplies a variable of the target's own width, as the call writes through an
        // untyped pointer. The variable starts uninitialised, so the inexact rows also depend on a
        // value being stored when the call returns false. Widening to double afterwards is exact
        // for all these targets.
        switch (c.target) {
        case kCFNumberSInt8Type: {
            std::int8_t v;
            exact = CFNumberGetValue(n, c.target, &v);
            got = v;
            break;
        }
        case kCFNumberSInt16Type: {
            std::int16_t v;
            exact = CFNumberGetValue(n, c.target, &v);
            got = v;
            break;
        }
        case kCFNumberSInt32Type: {
            std::int32_t v;
            exact = CFNumberGetValue(n, c.target, &v);
            got = v;
            break;
        }
        case kCFNumberFloat32Type: {
            float v;
            exact = CFNumberGetValue(n, c.target, &v);
            got = v;
            break;
        }
        default: {
            double v;
            exact = CFNumberGetValue(n, c.target, &v);
            got = v;
            break;
        }
        }
        EXPECT_EQ(exact, c.exact) << c.stored << " -> " << c.target;
        EXPECT_EQ(got, c.expected) << c.stored << " -> " << c.target;
        CFRelease(n);
    }
}

TEST(CFNumber, EqualityAndHashIgnoreTheStoredType) {
    const SInt32 i = 2;
    const Float64 d = 2.0;
    const Float32 f = 2.5f;
    CFNumberRef a = CFNumberCreate(nullptr, kCFNumberSInt32Type, &i);
    CFNumberRef b = CFNumberCreate(nullptr, kCFNumberFloat64Type, &d);
    CFNumberRef c = CFNumberCreate(nullptr, kCFNumberFloat32Type, &f);
    EXPECT_TRUE(CFEqual(a, b));
    // Equal objects must hash alike, or a hashed lookup could miss a key stored as the other type.
    EXPECT_EQ(CFHash(a), CFHash(b));
    EXPECT_FALSE(CFEqual(a, c));
    // Comparing 2 with 2.5 must not go through integers: truncating 2.5 would make the two equal.
    EXPECT_EQ(CFNumberCompare(a, c, nullptr), kCFCompareLessThan);
    EXPECT_EQ(CFNumberCompare(c, b, nullptr), kCFCompareGreaterThan);
    EXPECT_EQ(CFNumberCompare(a, b, nullptr), kCFCompareEqualTo);
    for (CFNumberRef n : {a, b, c}) CFRelease(n);
}

}  // namespace
