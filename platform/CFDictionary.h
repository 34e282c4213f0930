#pragma once

#include "platform/CFBase.h"

typedef const void* (*CFDictionaryRetainCallBack)(CFAllocatorRef allocator, const void* value);
typedef void (*CFDictionaryReleaseCallBack)(CFAllocatorRef allocator, const void* value);
typedef CFStringRef (*CFDictionaryCopyDescriptionCallBack)(const void* value);
typedef Boolean (*CFDictionaryEqualCallBack)(const void* value1, const void* value2);
typedef CFHashCode (*CFDictionaryHashCallBack)(const void* value);
typedef void (*CFDictionaryApplierFunction)(const void* key, const void* value, void* context);

struct CFDictionaryKeyCallBacks {
    CFIndex version;
    CFDictionaryRetainCallBack retain;
    CFDictionaryReleaseCallBack release;
    CFDictionaryCopyDescriptionCallBack copyDescription;
    CFDictionaryEqualCallBack equal;
    CFDictionaryHashCallBack hash;
};

struct CFDictionaryValueCallBacks {
    CFIndex version;
    CFDictionaryRetainCallBack retain;
    CFDictionaryReleaseCallBack release;
    CFDictionaryCopyDescriptionCallBack copyDescription;
    CFDictionaryEqualCallBack equal;
};

ZAM_EXTERN_C_BEGIN

// Keys and values retained as CF objects; keys matched with CFEqual and CFHash, so two
// strings of equal content are the same key.
ZAM_PLATFORM_API extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
ZAM_PLATFORM_API extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;

// NULL callbacks store raw pointers, matched by identity and never retained.
ZAM_PLATFORM_API CFTypeID CFDictionaryGetTypeID(void);
ZAM_PLATFORM_API CFDictionaryRef CFDictionaryCreate(CFAllocatorRef alloc, const void** keys, const void** values,
                                                    CFIndex numValues, const CFDictionaryKeyCallBacks* keyCallBacks,
                                                    const CFDictionaryValueCallBacks* valueCallBacks);
ZAM_PLATFORM_API CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef alloc, CFDictionaryRef dict);
ZAM_PLATFORM_API CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef alloc, CFIndex capacity,
                                                                  const CFDictionaryKeyCallBacks* keyCallBacks,
                                                                  const CFDictionaryValueCallBacks* valueCallBacks);
ZAM_PLATFORM_API CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef alloc, CFIndex capacity,
                                                                      CFDictionaryRef dict);
ZAM_PLATFORM_API CFIndex CFDictionaryGetCount(CFDictionaryRef dict);
ZAM_PLATFORM_API Boolean CFDictionaryContainsKey(CFDictionaryRef dict, const void* key);
ZAM_PLATFORM_API const void* CFDictionaryGetValue(CFDictionaryRef dict, const void* key);
ZAM_PLATFORM_API Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef dict, const void* key, const void** value);
// Fills the arrays (either may be NULL) in insertion order.
ZAM_PLATFORM_API void CFDictionaryGetKeysAndValues(CFDictionaryRef dict, const void** keys, const void** values);
ZAM_PLATFORM_API void CFDictionaryApplyFunction(CFDictionaryRef dict, CFDictionaryApplierFunction applier,
                                                void* context);
// Adds or replaces; a replaced entry keeps its original key object.
ZAM_PLATFORM_API void CFDictionarySetValue(CFMutableDictionaryRef dict, const void* key, const void* value);
// Adds only when the key is absent.
ZAM_PLATFORM_API void CFDictionaryAddValue(CFMutableDictionaryRef dict, const void* key, const void* value);
// Replaces only when the key is present.
ZAM_PLATFORM_API void CFDictionaryReplaceValue(CFMutableDictionaryRef dict, const void* key, const void* value);
ZAM_PLATFORM_API void CFDictionaryRemoveValue(CFMutableDictionaryRef dict, const void* key);
ZAM_PLATFORM_API void CFDictionaryRemoveAllValues(CFMutableDictionaryRef dict);

// Not part of CoreFoundation: how many stored entries the dictionary's key lookups have looked at
// since it was made, so that tests can see building and searching stay linear in the key count.
ZAM_PLATFORM_API uint64_t ZamCFDictionaryGetProbeCount(CFDictionaryRef dict);

ZAM_EXTERN_C_END
