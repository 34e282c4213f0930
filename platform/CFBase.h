/*
 * Defines the scalar types, opaque references and object functions shared by the CF headers.
 * Immutable and mutable references to a kind of object point to the same struct and differ in
 * const, so a mutable one passes where an immutable one is wanted, but not the reverse. Converting
 * to CFTypeRef drops the static type.
 */
#pragma once

#include "platform/Export.h"
#include "platform/MacTypes.h"

typedef long CFIndex;
typedef unsigned long CFTypeID;
typedef unsigned long CFOptionFlags;
typedef unsigned long CFHashCode;
typedef const void* CFTypeRef;
typedef CFTypeRef CFPropertyListRef;

typedef const struct ZamCFAllocator* CFAllocatorRef;
typedef const struct ZamCFString* CFStringRef;
typedef struct ZamCFString* CFMutableStringRef;
typedef const struct ZamCFNumber* CFNumberRef;
typedef const struct ZamCFBoolean* CFBooleanRef;
typedef const struct ZamCFData* CFDataRef;
typedef struct ZamCFData* CFMutableDataRef;
typedef const struct ZamCFArray* CFArrayRef;
typedef struct ZamCFArray* CFMutableArrayRef;
typedef const struct ZamCFDictionary* CFDictionaryRef;
typedef struct ZamCFDictionary* CFMutableDictionaryRef;
typedef const struct ZamCFURL* CFURLRef;

// Covers location up to but not including location + length: {2, 3} means positions 2, 3 and 4.
struct CFRange {
    CFIndex location;
    CFIndex length;
};

#ifdef __cplusplus
inline CFRange CFRangeMake(CFIndex location, CFIndex length) { return CFRange{location, length}; }
#endif

typedef CFIndex CFComparisonResult;
enum : CFIndex {
    kCFCompareLessThan = -1,
    kCFCompareEqualTo = 0,
    kCFCompareGreaterThan = 1,
};

enum : CFIndex { kCFNotFound = -1 };

ZAM_EXTERN_C_BEGIN

// Allocators are accepted everywhere and ignored: every object uses the C++ heap.
ZAM_PLATFORM_API extern const CFAllocatorRef kCFAllocatorDefault;

// Tolerant of NULL: CFRetain(NULL) returns NULL and CFRelease(NULL) does nothing.
ZAM_PLATFORM_API CFTypeRef CFRetain(CFTypeRef object);
ZAM_PLATFORM_API void CFRelease(CFTypeRef object);
ZAM_PLATFORM_API CFIndex CFGetRetainCount(CFTypeRef object);
ZAM_PLATFORM_API CFTypeID CFGetTypeID(CFTypeRef object);
ZAM_PLATFORM_API Boolean CFEqual(CFTypeRef a, CFTypeRef b);
// Objects that CFEqual calls equal must hash alike, because a dictionary compares a key only with
// entries of the same hash.
ZAM_PLATFORM_API CFHashCode CFHash(CFTypeRef object);

ZAM_EXTERN_C_END
