// Pointer and wheel input of the X11 view: device pixels of the window in, view coordinates out.
#include <X11/extensions/XInput2.h>

#include "ui/x11/X11Errors.h"
#include "ui/x11/X11PopupMenu.h"
#include "ui/x11/X11View.h"

namespace zam::ui {

namespace {
constexpr int kLeft = 1, kRight = 3, kWheelUp = 4, kWheelDown = 5;
bool fine(unsigned modifiers) { return (modifiers & ShiftMask) != 0; }
}  // namespace

void X11View::handleDeviceEvent(XEvent& event) {
    XGenericEventCookie& cookie = event.xcookie;
    if (cookie.extension != xiOpcode_ || !XGetEventData(display_, &cookie)) return;
    switch (cookie.evtype) {
    case XI_ButtonPress:
    case XI_ButtonRelease:
    case XI_Motion: {
        const auto* e = static_cast<const XIDeviceEvent*>(cookie.data);
        if (e->event != window_) break;
        const CGPoint p = toView(e->event_x, e->event_y);
        const auto modifiers = static_cast<unsigned>(e->mods.effective);
        if (const auto delta = smooth_.travel(cookie.evtype, *e)) wheel(p, *delta, modifiers);
        if (cookie.evtype == XI_Motion) {
            motion(p, modifiers);
        } else if (e->detail < kWheelUp) {
            // Buttons from 4 up are the wheel's: travel only, taken above.
            if (cookie.evtype == XI_ButtonPress)
                press(e->detail, p, e->time, modifiers);
            else
                release(e->detail);
        }
        break;
    }
    case XI_Enter:
        // Valuators moved while the pointer was elsewhere: their present values are the origins.
        smooth_.query(display_);
        break;
    case XI_DeviceChanged: smooth_.query(display_); break;
    default: break;
    }
    XFreeEventData(display_, &cookie);
}

void X11View::press(int button, CGPoint p, unsigned long time, unsigned modifiers) {
    if (button == kWheelUp || button == kWheelDown) {
        wheel(p, button == kWheelUp ? 1.0 : -1.0, modifiers);
        return;
    }
    if (button == kLeft) {
        leftDown_ = true;
        pc_->rightActive = false;
        pc_->mouseDown(p, clicks_.press(button, p.x, p.y, time), fine(modifiers));
        dirty_ = true;
    } else if (button == kRight && pc_->rightDrag) {
        // Without rightDrag the right button is not the panel's (no context menu either).
        rightDown_ = true;
        pc_->rightActive = true;
        pc_->mouseDown(p, clicks_.press(button, p.x, p.y, time), fine(modifiers));
        dirty_ = true;
    }
}

void X11View::release(int button) {
    if (button == kLeft && leftDown_) {
        leftDown_ = false;
        pc_->mouseUp();
        dirty_ = true;
    } else if (button == kRight && rightDown_) {
        rightDown_ = false;
        pc_->mouseUp();
        pc_->rightActive = false;
        dirty_ = true;
    }
}

void X11View::motion(CGPoint p, unsigned modifiers) {
    if (!leftDown_ && !rightDown_) return;
    pc_->mouseDragged(p, fine(modifiers));
    dirty_ = true;
}

void X11View::wheel(CGPoint p, double delta, unsigned modifiers) {
    pc_->scroll(p, delta, fine(modifiers));
    dirty_ = true;
}

int X11View::popUpMenu(const std::vector<std::string>& items, int selected, CGRect viewRect) {
    X11RequestScope requests(display_);
    // The menu grabs the pointer: the release of the press that opened it is the menu's.
    leftDown_ = rightDown_ = false;
    PopupHooks hooks;
    hooks.forward = [this](XEvent& event) { handle(event); };
    hooks.step = [this] { return modalStep(); };
    const double b = pc_->backing;
    const CGRect inWindow{viewRect.x * b, viewRect.y * b, viewRect.width * b, viewRect.height * b};
    const int picked = runPopupMenu(display_, window_, items, selected, inWindow, b, hooks);
    dirty_ = true;
    return picked;
}

}  // namespace zam::ui
