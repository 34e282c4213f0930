/*
 * Turns XInput2 pointer events into wheel travel, positive for up. query records the vertical
 * scroll axis and present reading of the devices; travel then measures motions against the last
 * reading and decides whether a wheel button press is news or a repeat. The maps share device ids
 * as keys, and events are looked up by sourceid, the physical device. If query finds nothing,
 * motions bring no travel and wheel presses still count.
 */
#include "ui/x11/X11Scroll.h"

namespace zam::ui {

namespace {
constexpr int kWheelUp = 4, kWheelDown = 5;

// The value of valuator `number` in an event, if the event carries it. Values are packed: one
// per set bit, in bit order.
std::optional<double> valuator(const XIValuatorState& valuators, int number) {
    // mask_len is in bytes, hence the 8. With bits 0, 1 and 3 set, valuator 3 skips two values and
    // reads the third.
    if (number < 0 || number >= valuators.mask_len * 8 || !XIMaskIsSet(valuators.mask, number)) return std::nullopt;
    const double* value = valuators.values;
    for (int bit = 0; bit < number; ++bit)
        if (XIMaskIsSet(valuators.mask, bit)) ++value;
    return *value;
}
}  // namespace

void SmoothScroll::query(Display* display) {
    axes_.clear();
    last_.clear();
    reported_.clear();
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    if (!devices) return;
    for (int i = 0; i < count; ++i) {
        const XIDeviceInfo& device = devices[i];
        for (int c = 0; c < device.num_classes; ++c) {
            const XIAnyClassInfo* any = device.classes[c];
            if (any->type != XIScrollClass) continue;
            const auto* scroll = reinterpret_cast<const XIScrollClassInfo*>(any);
            // motion divides by the increment, so an axis with a zero one is left out.
            if (scroll->scroll_type != XIScrollTypeVertical || scroll->increment == 0.0) continue;
            axes_[device.deviceid] = Axis{scroll->number, scroll->increment};
        }
        const auto axis = axes_.find(device.deviceid);
        if (axis == axes_.end()) continue;
        // A second pass, because the valuator may be listed before the scroll class that names it.
        for (int c = 0; c < device.num_classes; ++c) {
            const XIAnyClassInfo* any = device.classes[c];
            if (any->type != XIValuatorClass) continue;
            const auto* v = reinterpret_cast<const XIValuatorClassInfo*>(any);
            if (v->number == axis->second.number) last_[device.deviceid] = v->value;
        }
    }
    XIFreeDeviceInfo(devices);
}

std::optional<double> SmoothScroll::travel(int evtype, const XIDeviceEvent& event) {
    if (evtype == XI_Motion) return motion(event.sourceid, event.valuators);
    if (evtype != XI_ButtonPress || (event.detail != kWheelUp && event.detail != kWheelDown)) return std::nullopt;
    const double notch = event.detail == kWheelUp ? 1.0 : -1.0;
    // A press that isn't emulated has no valuator behind it and counts as a whole notch.
    if (!(event.flags & XIPointerEmulated)) return notch;
    bool& reported = reported_[event.sourceid];
    const bool repeats = reported;
    // The mark covers one press; the next counts again unless another motion has reported travel.
    reported = false;
    if (repeats) return std::nullopt;
    return notch;
}

std::optional<double> SmoothScroll::motion(int device, const XIValuatorState& valuators) {
    const auto axis = axes_.find(device);
    if (axis == axes_.end()) return std::nullopt;
    const auto value = valuator(valuators, axis->second.number);
    if (!value) return std::nullopt;
    const auto previous = last_.find(device);
    if (previous == last_.end()) {
        last_[device] = *value;
        return std::nullopt;
    }
    const double origin = previous->second;
    previous->second = *value;
    // With an increment of 15, going from 100 to 130 is 2 notches and returns -2 * 10 * 0.1 =
    // -2.0, the same scale as button presses.
    const double notches = (*value - origin) / axis->second.increment;
    // A motion without scrolling must not set the mark, or it would swallow a later press.
    if (notches == 0.0) return std::nullopt;
    reported_[device] = true;
    return -notches * kPointsPerLine * kPreciseFactor;
}

}  // namespace zam::ui
