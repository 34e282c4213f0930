#pragma once

#include <stddef.h>

#include "platform/Export.h"

typedef struct ZamDispatchQueue* dispatch_queue_t;
typedef void (*dispatch_function_t)(void* context);

ZAM_EXTERN_C_BEGIN

// The process's one main queue. Work posted to it runs when the owner of the main loop (the
// view's event loop, the command-line host, a test) drains it.
ZAM_PLATFORM_API dispatch_queue_t dispatch_get_main_queue(void);

// Thread-safe. Work is run in the order it was posted.
ZAM_PLATFORM_API void dispatch_async_f(dispatch_queue_t queue, void* context, dispatch_function_t work);

// Runs every posted item on the calling thread, including items posted while draining, and
// returns how many ran.
ZAM_PLATFORM_API size_t zam_main_queue_drain(void);
ZAM_PLATFORM_API size_t zam_main_queue_pending(void);

// A descriptor that polls readable while work is pending, for loops that wait on several
// sources. Owned by the queue; never close it.
ZAM_PLATFORM_API int zam_main_queue_fd(void);

ZAM_EXTERN_C_END
