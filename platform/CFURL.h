#pragma once

#include "platform/CFBase.h"

typedef CFIndex CFURLPathStyle;
enum : CFIndex {
    kCFURLPOSIXPathStyle = 0,
};

ZAM_EXTERN_C_BEGIN

// File URLs only: a URL is an absolute or relative POSIX path and a directory flag.
ZAM_PLATFORM_API CFTypeID CFURLGetTypeID(void);
ZAM_PLATFORM_API CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef alloc, const UInt8* buffer,
                                                                  CFIndex bufLen, Boolean isDirectory);
ZAM_PLATFORM_API CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef alloc, CFStringRef filePath,
                                                        CFURLPathStyle pathStyle, Boolean isDirectory);
// The parent directory; NULL for the root, which has none.
ZAM_PLATFORM_API CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef alloc, CFURLRef url);
ZAM_PLATFORM_API CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef alloc, CFURLRef url,
                                                                CFStringRef pathComponent, Boolean isDirectory);
ZAM_PLATFORM_API CFStringRef CFURLCopyLastPathComponent(CFURLRef url);
ZAM_PLATFORM_API Boolean CFURLHasDirectoryPath(CFURLRef url);
// The path without a trailing slash (except for the root), NUL-terminated; false when it does
// not fit.
ZAM_PLATFORM_API Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer,
                                                          CFIndex maxBufLen);
ZAM_PLATFORM_API CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle pathStyle);

ZAM_EXTERN_C_END
