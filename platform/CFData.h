/*
 * Declares byte buffers in an immutable and a mutable form. The Create functions copy their input,
 * and the byte pointer getters point into the object's own storage, so those pointers last no
 * longer than the object.
 */
#pragma once

#include "platform/CFBase.h"

ZAM_EXTERN_C_BEGIN

ZAM_PLATFORM_API CFTypeID CFDataGetTypeID(void);
ZAM_PLATFORM_API CFDataRef CFDataCreate(CFAllocatorRef alloc, const UInt8* bytes, CFIndex length);
ZAM_PLATFORM_API CFDataRef CFDataCreateCopy(CFAllocatorRef alloc, CFDataRef data);
// capacity 0 means unlimited; a positive capacity only caps later growth.
ZAM_PLATFORM_API CFMutableDataRef CFDataCreateMutable(CFAllocatorRef alloc, CFIndex capacity);
// A source longer than a positive capacity is cut to it.
ZAM_PLATFORM_API CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef alloc, CFIndex capacity, CFDataRef data);
ZAM_PLATFORM_API CFIndex CFDataGetLength(CFDataRef data);
ZAM_PLATFORM_API const UInt8* CFDataGetBytePtr(CFDataRef data);
ZAM_PLATFORM_API UInt8* CFDataGetMutableBytePtr(CFMutableDataRef data);
ZAM_PLATFORM_API void CFDataGetBytes(CFDataRef data, CFRange range, UInt8* buffer);
ZAM_PLATFORM_API void CFDataSetLength(CFMutableDataRef data, CFIndex length);
ZAM_PLATFORM_API void CFDataAppendBytes(CFMutableDataRef data, const UInt8* bytes, CFIndex length);

ZAM_EXTERN_C_END
