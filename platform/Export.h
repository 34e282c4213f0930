#pragma once

// The library is built with hidden visibility; only what carries this macro is exported.
#define ZAM_PLATFORM_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define ZAM_EXTERN_C_BEGIN extern "C" {
#define ZAM_EXTERN_C_END }
#else
#define ZAM_EXTERN_C_BEGIN
#define ZAM_EXTERN_C_END
#endif
