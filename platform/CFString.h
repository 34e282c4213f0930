#pragma once

#include "platform/CFBase.h"

typedef UInt32 CFStringEncoding;
enum : CFStringEncoding {
    kCFStringEncodingMacRoman = 0,
    kCFStringEncodingUTF16 = 0x0100,
    kCFStringEncodingISOLatin1 = 0x0201,
    kCFStringEncodingASCII = 0x0600,
    kCFStringEncodingUTF8 = 0x08000100,
};

typedef CFOptionFlags CFStringCompareFlags;
enum : CFStringCompareFlags {
    kCFCompareCaseInsensitive = 1,
};

ZAM_EXTERN_C_BEGIN

// Strings hold UTF-8 text. Accepted encodings are UTF-8, ASCII and ISO Latin-1; text that is
// not valid in the given encoding gives NULL, as does a NULL source.
ZAM_PLATFORM_API CFTypeID CFStringGetTypeID(void);
ZAM_PLATFORM_API CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr,
                                                       CFStringEncoding encoding);
ZAM_PLATFORM_API CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8* bytes, CFIndex numBytes,
                                                     CFStringEncoding encoding, Boolean isExternalRepresentation);
ZAM_PLATFORM_API CFStringRef CFStringCreateCopy(CFAllocatorRef alloc, CFStringRef str);
ZAM_PLATFORM_API CFMutableStringRef CFStringCreateMutable(CFAllocatorRef alloc, CFIndex maxLength);
ZAM_PLATFORM_API CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef alloc, CFIndex maxLength, CFStringRef str);
ZAM_PLATFORM_API void CFStringAppend(CFMutableStringRef str, CFStringRef appended);
ZAM_PLATFORM_API void CFStringAppendCString(CFMutableStringRef str, const char* cStr, CFStringEncoding encoding);

// Length in UTF-16 code units.
ZAM_PLATFORM_API CFIndex CFStringGetLength(CFStringRef str);
ZAM_PLATFORM_API CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
// Fails (returns false) when the text and its terminating zero do not fit into bufferSize bytes
// or cannot be expressed in the encoding.
ZAM_PLATFORM_API Boolean CFStringGetCString(CFStringRef str, char* buffer, CFIndex bufferSize,
                                            CFStringEncoding encoding);
// The internal UTF-8 text for UTF-8 and for pure ASCII content, otherwise NULL. Valid until
// the string is changed or freed.
ZAM_PLATFORM_API const char* CFStringGetCStringPtr(CFStringRef str, CFStringEncoding encoding);
ZAM_PLATFORM_API CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFStringCompareFlags options);

// Interned by content and never freed: the target of CFSTR.
ZAM_PLATFORM_API CFStringRef CFStringMakeConstantString(const char* cStr);

ZAM_EXTERN_C_END

#define CFSTR(cStr) CFStringMakeConstantString("" cStr "")
