/* The editor entry points a Linux host finds in a zam plug-in bundle.

   The host reads the unit's Cocoa UI property (bundle URL and factory class name), loads the
   bundle's executable (Contents/MacOS/<CFBundleExecutable of Contents/Info.plist>) with dlopen
   and looks up each function below under the class name followed by its suffix, e.g.
   <class name> "_create".

   Every call is made on the thread that created the view (the host's UI thread). The view
   starts no threads: the host either calls idle() from its loop, waking when the descriptor
   from fd() or the main queue's descriptor polls readable or after the returned delay, or
   calls it periodically (at least 30 times a second). Plain C types only. */
#ifndef ZAM_VIEW_FACTORY_ABI_H
#define ZAM_VIEW_FACTORY_ABI_H

#ifdef __cplusplus
extern "C" {
#endif

#define ZAM_VIEW_CREATE "_create"
#define ZAM_VIEW_SIZE "_size"
#define ZAM_VIEW_WINDOW "_window"
#define ZAM_VIEW_FD "_fd"
#define ZAM_VIEW_IDLE "_idle"
#define ZAM_VIEW_SET_RESIZE_HOOK "_setResizeHook"
#define ZAM_VIEW_DESTROY "_destroy"
#define ZAM_VIEW_SET_BACKING "_setBacking"

typedef struct ZamEditorView ZamEditorView; /* opaque */

/* Told the new size in pixels whenever the editor changes it (drawer, resize grip). */
typedef void (*ZamViewResizeHook)(void* context, int width, int height);

/* Builds the editor of `audioUnit` (the AudioUnit handle) in a new X11 window: a child of
   `parentWindow`, or a top-level window when it is 0. Uses $DISPLAY. NULL on failure. */
typedef ZamEditorView* (*ZamViewCreateFn)(void* audioUnit, unsigned long parentWindow);
/* The editor's size in pixels: its panel's, which its window has unless something else (a host,
   a window manager) sized the window otherwise. */
typedef void (*ZamViewSizeFn)(ZamEditorView* view, int* width, int* height);
/* The X11 window id. */
typedef unsigned long (*ZamViewWindowFn)(ZamEditorView* view);
/* The view's X connection descriptor; readable when it has events to handle. */
typedef int (*ZamViewFdFn)(ZamEditorView* view);
/* Handles what is pending and paints if needed. Returns the milliseconds until it wants the
   next call, or -1 once the window was closed (window manager or destroyed parent). */
typedef int (*ZamViewIdleFn)(ZamEditorView* view);
typedef void (*ZamViewSetResizeHookFn)(ZamEditorView* view, ZamViewResizeHook hook, void* context);
/* The scale factor the host draws with on the editor's screen (device pixels per point, 0.5 to
   4), for hosts that know it better than the desktop's Xft.dpi; 0 returns to Xft.dpi. The editor
   takes its new size at once and tells the resize hook. */
typedef void (*ZamViewSetBackingFn)(ZamEditorView* view, double backing);
/* Closes the window and frees the editor; the unit stays open. */
typedef void (*ZamViewDestroyFn)(ZamEditorView* view);

#ifdef __cplusplus
}
#endif

#endif
