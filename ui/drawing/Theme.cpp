#include "ui/drawing/Theme.h"

namespace zam::ui {

// Function-local statics: built on first use, destroyed at exit, never reallocated.
Theme& theme() {
    static Theme value;
    return value;
}

KnobImageHook& knobImageHook() {
    static KnobImageHook hook;
    return hook;
}

ButtonImageHook& buttonImageHook() {
    static ButtonImageHook hook;
    return hook;
}

bool& panelOpaque() {
    static bool opaque = true;
    return opaque;
}

int& ledBorderColor() {
    static int color = -1;
    return color;
}

}  // namespace zam::ui
