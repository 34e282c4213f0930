/*
 * Declares an array of pointer-sized values whose ownership and equality are set by the callbacks
 * given at creation. Create functions hand the caller a reference to give back with CFRelease,
 * while the getters return pointers that the array still owns. Positions outside the array are
 * ignored or give NULL or kCFNotFound rather than an error.
 */
#pragma once

#include "platform/CFBase.h"

// The array stores the returned pointer, so a callback may substitute a copy of the value.
typedef const void* (*CFArrayRetainCallBack)(CFAllocatorRef allocator, const void* value);
typedef void (*CFArrayReleaseCallBack)(CFAllocatorRef allocator, const void* value);
typedef CFStringRef (*CFArrayCopyDescriptionCallBack)(const void* value);
typedef Boolean (*CFArrayEqualCallBack)(const void* value1, const void* value2);

struct CFArrayCallBacks {
    CFIndex version;
    CFArrayRetainCallBack retain;
    CFArrayReleaseCallBack release;
    CFArrayCopyDescriptionCallBack copyDescription;
    CFArrayEqualCallBack equal;
};

ZAM_EXTERN_C_BEGIN

// Retains and releases elements as CF objects and compares them with CFEqual.
ZAM_PLATFORM_API extern const CFArrayCallBacks kCFTypeArrayCallBacks;

// NULL callbacks store raw pointers: nothing is retained and equality is identity.
ZAM_PLATFORM_API CFTypeID CFArrayGetTypeID(void);
ZAM_PLATFORM_API CFArrayRef CFArrayCreate(CFAllocatorRef alloc, const void** values, CFIndex numValues,
                                          const CFArrayCallBacks* callBacks);
ZAM_PLATFORM_API CFArrayRef CFArrayCreateCopy(CFAllocatorRef alloc, CFArrayRef array);
// capacity is no limit: a negative one gives NULL, and otherwise the array grows as needed.
ZAM_PLATFORM_API CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef alloc, CFIndex capacity,
                                                        const CFArrayCallBacks* callBacks);
ZAM_PLATFORM_API CFIndex CFArrayGetCount(CFArrayRef array);
ZAM_PLATFORM_API const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);
// values needs room for range.length pointers.
ZAM_PLATFORM_API void CFArrayGetValues(CFArrayRef array, CFRange range, const void** values);
ZAM_PLATFORM_API CFIndex CFArrayGetFirstIndexOfValue(CFArrayRef array, CFRange range, const void* value);
ZAM_PLATFORM_API void CFArrayAppendValue(CFMutableArrayRef array, const void* value);
ZAM_PLATFORM_API void CFArrayInsertValueAtIndex(CFMutableArrayRef array, CFIndex index, const void* value);
ZAM_PLATFORM_API void CFArraySetValueAtIndex(CFMutableArrayRef array, CFIndex index, const void* value);
ZAM_PLATFORM_API void CFArrayRemoveValueAtIndex(CFMutableArrayRef array, CFIndex index);
ZAM_PLATFORM_API void CFArrayRemoveAllValues(CFMutableArrayRef array);

ZAM_EXTERN_C_END
