/*
 * Supplies the panel tests with a hosted unit and its controller, ready-made controls, a log of
 * parameter messages and an offscreen bitmap. The listener callbacks append to the MessageLog that
 * registered them, so values and gestures end up in one list in the order they arrive.
 * renderFrame() draws a controller into a Bitmap, whose pixels can then be read or compared.
 */
#include "tests/ui/controller/Panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "platform/AudioUnitHost.h"
#include "platform/ParameterListeners.h"
#include "tests/support/PrivateEnvironment.h"

namespace panel_tests {

namespace {

// Set before anything reads the environment.
const struct PrivateEnvironment {
    // Runs during static initialization, before main() and thus before any test body.
    PrivateEnvironment() { test_support::usePrivateEnvironment(); }
} environment;

void onValue(void* log, void*, const AudioUnitParameter* p, AudioUnitParameterValue v) {
    // The first argument is the user data given at registration, the MessageLog itself.
    static_cast<MessageLog*>(log)->messages.push_back({Message::Set, p->mParameterID, v});
}

void onEvent(void* log, void*, const AudioUnitEvent* e, UInt64, AudioUnitParameterValue) {
    // Anything that is not a begin counts as an end, which holds because the log subscribes to
    // these two event types alone.
    const auto kind = e->mEventType == kAudioUnitEvent_BeginParameterChangeGesture ? Message::Begin : Message::End;
    static_cast<MessageLog*>(log)->messages.push_back({kind, e->mArgument.mParameter.mParameterID, 0.0f});
}

}  // namespace

// The unit is declared before the controller in Panel, so it exists when the controller is built
// from it and outlives it on destruction.
Panel::Panel() : pc(std::make_unique<PanelController>(unit.unit(), zam::ui::CGSize{1200.0, 536.0}, "velmora")) {
    EXPECT_EQ(unit.openResult(), noErr);
}

Control knob(std::uint32_t param, CGPoint center, double radius, float min, float max, float def) {
    Control c;
    c.kind = ControlKind::Knob;
    c.param = param;
    c.center = center;
    c.radius = radius;
    c.minValue = min;
    c.maxValue = max;
    c.defaultValue = def;
    return c;
}

Control stepped(std::uint32_t param, CGPoint center, double radius, int positions, float def) {
    // Values are position indexes starting at 0, so 4 positions give the range 0..3.
    Control c = knob(param, center, radius, 0.0f, static_cast<float>(positions - 1), def);
    c.kind = ControlKind::SteppedKnob;
    // One empty label per position: the number of items matches the number of positions.
    c.items = std::vector<std::string>(static_cast<std::size_t>(positions));
    return c;
}

Control toggle(std::uint32_t param, CGPoint center) {
    // The radius is only a filler here; the hit tests expect a fixed box for a toggle.
    Control c = knob(param, center, 1.0, 0.0f, 1.0f, 0.0f);
    c.kind = ControlKind::Toggle;
    c.items = std::vector<std::string>{"ON", "OFF"};
    return c;
}

Control selector(std::uint32_t param, CGPoint center, double radius, int positions) {
    Control c = stepped(param, center, radius, positions, 0.0f);
    c.kind = ControlKind::Selector;
    return c;
}

// The header is added before scaling, because its height is in panel points too: at scale 2 with a
// header of 20, (10, 30) becomes (20, 100).
CGPoint inView(const PanelController& pc, CGPoint p) { return {p.x * pc.scale, (p.y + pc.headerHeight) * pc.scale}; }

std::string describe(const std::vector<Message>& log) {
    std::ostringstream out;
    for (const Message& m : log) {
        const char* kind = m.kind == Message::Begin ? "begin" : m.kind == Message::Set ? "set" : "end";
        out << kind << "(" << m.param;
        // Begin and end carry no meaningful value, so only a set prints one, as in "set(3=1) ".
        if (m.kind == Message::Set) out << "=" << m.value;
        out << ") ";
    }
    return out.str();
}

MessageLog::MessageLog(AudioUnit unit, std::vector<std::uint32_t> params) {
    // The listeners hold a pointer to this log, which is why the class cannot be copied. The
    // interval of 0 asks for no delay between notifications.
    EXPECT_EQ(AUListenerCreate(onValue, this, nullptr, nullptr, 0.0f, &values_), noErr);
    EXPECT_EQ(AUEventListenerCreate(onEvent, this, nullptr, nullptr, 0.0f, 0.0f, &gestures_), noErr);
    for (std::uint32_t id : params) {
        const AudioUnitParameter address{unit, id, kAudioUnitScope_Global, 0};
        AUListenerAddParameter(values_, nullptr, &address);
        for (AudioUnitEventType type :
             {kAudioUnitEvent_BeginParameterChangeGesture, kAudioUnitEvent_EndParameterChangeGesture}) {
            // A gesture is subscribed to by event type as well as parameter, so each parameter
            // needs two registrations.
            AudioUnitEvent event{};
            event.mEventType = type;
            event.mArgument.mParameter = address;
            AUEventListenerAddEventType(gestures_, nullptr, &event);
        }
    }
}

MessageLog::~MessageLog() {
    // Both listeners go before the message vector is destroyed, so no callback can append to it
    // afterwards. Event listeners share the parameter listeners' type and dispose call.
    AUListenerDispose(gestures_);
    AUListenerDispose(values_);
}

Bitmap::Bitmap(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr_(cairo_create(surface_)) {}

Bitmap::~Bitmap() {
    // The context draws on the surface, so it is released first.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

Bitmap::Rgba Bitmap::at(int x, int y) const {
    // Cairo may still hold pending drawing, so it is flushed before the bytes are read directly.
    cairo_surface_flush(surface_);
    // Rows are found by the stride, which is in bytes and belongs to the surface.
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    std::uint32_t pixel;
    // ARGB32 stores each pixel as a native-endian 32-bit word with alpha in the top byte, so the
    // shifts work on either byte order.
    std::memcpy(&pixel, row + 4 * x, 4);
    const int a = static_cast<int>(pixel >> 24);
    auto channel = [&](int shift) {
        const int premultiplied = static_cast<int>((pixel >> shift) & 0xFF);
        // Undoes the premultiplication, rounding to nearest: 64 at alpha 128 gives (64 * 255 + 64)
        // / 128 = 128. A fully transparent pixel has no colour to recover and would divide by
        // zero, so it gives 0.
        return a == 0 ? 0 : (premultiplied * 255 + a / 2) / a;
    };
    return {channel(16), channel(8), channel(0), a};
}

bool Bitmap::sameAs(const Bitmap& other) const {
    cairo_surface_flush(surface_);
    cairo_surface_flush(other.surface_);
    const int h = cairo_image_surface_get_height(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // The sizes are compared first, so that memcmp never reads past the end of the smaller bitmap.
    return h == cairo_image_surface_get_height(other.surface_) &&
           stride == cairo_image_surface_get_stride(other.surface_) &&
           std::memcmp(cairo_image_surface_get_data(surface_), cairo_image_surface_get_data(other.surface_),
                       static_cast<std::size_t>(h * stride)) == 0;
}

std::unique_ptr<Bitmap> renderFrame(PanelController& pc) {
    // Rounded up so that a fractional scaled size keeps its last partly covered column or row.
    const int w = static_cast<int>(std::ceil(pc.size.width * pc.scale));
    const int h = static_cast<int>(std::ceil((pc.bodyHeight() + pc.headerHeight) * pc.scale));
    auto bitmap = std::make_unique<Bitmap>(w, h);
    // The new surface is transparent; painting it black first makes frames opaque and comparable.
    cairo_set_source_rgb(bitmap->context(), 0.0, 0.0, 0.0);
    cairo_paint(bitmap->context());
    // draw() takes no context argument, so this scope has to be alive around the call.
    zam::ui::ContextScope current(bitmap->context());
    pc.draw();
    return bitmap;
}

}  // namespace panel_tests
