/*
 * Turns the running positions of XInput 2 scroll axes into scroll distances. query() notes the
 * vertical axis of each device, and motion() compares each new position with the last one seen
 * from that device.
 */
#include "ui/X11Scroll.h"

namespace zam::ui {

void SmoothScroll::query(Display* display) {
    axes_.clear();
    // Forgetting the old positions makes the next motion of each device set a new origin instead
    // of reporting a jump.
    last_.clear();
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    if (!devices) return;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < devices[i].num_classes; ++c) {
            const XIAnyClassInfo* any = devices[i].classes[c];
            if (any->type != XIScrollClass) continue;
            const auto* scroll = reinterpret_cast<const XIScrollClassInfo*>(any);
            // motion() divides by the increment, so zero can't be let in.
            if (scroll->scroll_type != XIScrollTypeVertical || scroll->increment == 0.0) continue;
            axes_[devices[i].deviceid] = Axis{scroll->number, scroll->increment};
        }
    }
    XIFreeDeviceInfo(devices);
}

std::optional<double> SmoothScroll::motion(int device, const XIValuatorState& valuators) {
    const auto axis = axes_.find(device);
    if (axis == axes_.end()) return std::nullopt;
    const int number = axis->second.number;
    if (number < 0 || number >= valuators.mask_len * 8 || !XIMaskIsSet(valuators.mask, number)) return std::nullopt;
    // Values are packed: one per set bit, in bit order.
    const double* value = valuators.values;
    // With bits 0 and 3 set, axis 3 is the second value, not the fourth.
    for (int bit = 0; bit < number; ++bit)
        if (XIMaskIsSet(valuators.mask, bit)) ++value;
    const auto previous = last_.find(device);
    const bool first = previous == last_.end();
    const double origin = first ? *value : previous->second;
    last_[device] = *value;
    if (first) return std::nullopt;
    // With an increment of 15, moving from 30 to 60 is two notches; the sign is turned round
    // below.
    const double notches = (*value - origin) / axis->second.increment;
    if (notches == 0.0) return std::nullopt;
    return -notches * kPointsPerLine * kPreciseFactor;
}

}  // namespace zam::ui
