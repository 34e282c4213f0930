#include "ui/drawing/Context.h"

namespace zam::ui {

namespace {
// Drawing happens on the main thread only.
cairo_t* current = nullptr;
}  // namespace

cairo_t* cg() { return current; }

ContextScope::ContextScope(cairo_t* context) : previous_(current) { current = context; }

ContextScope::~ContextScope() { current = previous_; }

}  // namespace zam::ui
