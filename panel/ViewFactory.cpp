// The product's editor entry: the exported functions named after the view-factory class that
// the Cocoa UI property names, wrapping the panel in the X11 view.
#include <exception>
#include <memory>

#include "panel/VelmoraPanel.h"
#include "platform/ViewFactoryAbi.h"
#include "plugin/VelmoraInfo.h"
#include "ui/x11/X11View.h"

// VIEW_ENTRY(create) is the view class's name followed by "_create".
#define VIEW_PASTE(name, suffix) name##_##suffix
#define VIEW_NAME(name, suffix) VIEW_PASTE(name, suffix)
#define VIEW_ENTRY(suffix) VIEW_NAME(VELMORA_VIEW_CLASS, suffix)
#define VIEW_EXPORT extern "C" __attribute__((visibility("default")))

struct ZamEditorView {
    std::shared_ptr<zam::ui::X11View> view;
    ZamViewResizeHook hook = nullptr;
    void* context = nullptr;
};

// Nothing may throw across the C boundary; a failed call answers like an absent view.
VIEW_EXPORT ZamEditorView* VIEW_ENTRY(create)(void* audioUnit, unsigned long parentWindow) {
    try {
        auto handle = std::make_unique<ZamEditorView>();
        zam::ui::X11ViewOptions options;
        options.parent = parentWindow;
        options.title = "Velmora";
        ZamEditorView* raw = handle.get();
        options.resizeHook = [raw](int width, int height) {
            if (raw->hook) raw->hook(raw->context, width, height);
        };
        handle->view =
            zam::ui::X11View::create(velmora::buildPanel(static_cast<AudioUnit>(audioUnit)), std::move(options));
        if (!handle->view) return nullptr;
        return handle.release();
    } catch (const std::exception&) {
        return nullptr;
    }
}

VIEW_EXPORT void VIEW_ENTRY(size)(ZamEditorView* v, int* width, int* height) {
    if (width) *width = v ? v->view->width() : 0;
    if (height) *height = v ? v->view->height() : 0;
}

VIEW_EXPORT unsigned long VIEW_ENTRY(window)(ZamEditorView* v) { return v ? v->view->window() : 0; }

VIEW_EXPORT int VIEW_ENTRY(fd)(ZamEditorView* v) { return v ? v->view->connectionFd() : -1; }

VIEW_EXPORT int VIEW_ENTRY(idle)(ZamEditorView* v) {
    if (!v) return -1;
    try {
        return v->view->idle();
    } catch (const std::exception&) {
        return -1;
    }
}

VIEW_EXPORT void VIEW_ENTRY(setResizeHook)(ZamEditorView* v, ZamViewResizeHook hook, void* context) {
    if (!v) return;
    v->hook = hook;
    v->context = context;
}

VIEW_EXPORT void VIEW_ENTRY(setBacking)(ZamEditorView* v, double backing) {
    if (v) v->view->setHostBacking(backing);
}

VIEW_EXPORT void VIEW_ENTRY(destroy)(ZamEditorView* v) { delete v; }
