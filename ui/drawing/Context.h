#pragma once

#include <cairo.h>

namespace zam::ui {

// The current graphics context: every drawing function paints into cg(). A view's draw call,
// renderStatic and offscreen renders make their Cairo context current for their duration.
cairo_t* cg();

class ContextScope {
  public:
    explicit ContextScope(cairo_t* context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

  private:
    cairo_t* previous_;
};

// Saves the graphics state and restores it at the end of the scope.
class SavedState {
  public:
    SavedState() { cairo_save(cg()); }
    ~SavedState() { cairo_restore(cg()); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;
};

}  // namespace zam::ui
