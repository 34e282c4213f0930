#pragma once

#include "platform/CFBase.h"

typedef CFIndex CFNumberType;
enum : CFIndex {
    kCFNumberSInt8Type = 1,
    kCFNumberSInt16Type = 2,
    kCFNumberSInt32Type = 3,
    kCFNumberSInt64Type = 4,
    kCFNumberFloat32Type = 5,
    kCFNumberFloat64Type = 6,
    kCFNumberCharType = 7,
    kCFNumberShortType = 8,
    kCFNumberIntType = 9,
    kCFNumberLongType = 10,
    kCFNumberLongLongType = 11,
    kCFNumberFloatType = 12,
    kCFNumberDoubleType = 13,
    kCFNumberCFIndexType = 14,
    kCFNumberNSIntegerType = 15,
    kCFNumberCGFloatType = 16,
    kCFNumberMaxType = 16,
};

ZAM_EXTERN_C_BEGIN

ZAM_PLATFORM_API CFTypeID CFNumberGetTypeID(void);
ZAM_PLATFORM_API CFNumberRef CFNumberCreate(CFAllocatorRef alloc, CFNumberType type, const void* valuePtr);
// The stored type, reported as its fixed-width equivalent (int -> SInt32, double -> Float64).
ZAM_PLATFORM_API CFNumberType CFNumberGetType(CFNumberRef number);
ZAM_PLATFORM_API CFIndex CFNumberGetByteSize(CFNumberRef number);
ZAM_PLATFORM_API Boolean CFNumberIsFloatType(CFNumberRef number);
// Converts into the requested type; true only when the conversion lost nothing. A lossy
// result is still written (truncated towards zero, saturated at the type's range).
ZAM_PLATFORM_API Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr);
ZAM_PLATFORM_API CFComparisonResult CFNumberCompare(CFNumberRef a, CFNumberRef b, void* context);

ZAM_PLATFORM_API CFTypeID CFBooleanGetTypeID(void);
ZAM_PLATFORM_API Boolean CFBooleanGetValue(CFBooleanRef boolean);
ZAM_PLATFORM_API extern const CFBooleanRef kCFBooleanTrue;
ZAM_PLATFORM_API extern const CFBooleanRef kCFBooleanFalse;

ZAM_EXTERN_C_END
