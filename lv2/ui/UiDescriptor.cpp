// The LV2 UI entry: one X11 UI for both plug-ins, the product editor in the host's window.
#include <lv2/ui/ui.h>

#include <cstring>
#include <exception>

#include "wrapper/ComponentLocation.h"
#include "lv2/Identity.h"
#include "lv2/ui/EditorSession.h"

namespace velmora::lv2 {

namespace {

// Exceptions derived from std::exception stop here, because the caller is a C interface; null
// tells the host that the UI could not be made.
LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
    try {
        const auto component = velmora::wrapper::findComponent(bundlePath ? bundlePath : "");
        if (!component || !write || !widget) return nullptr;
        // A null or unknown URI counts as stereo. The count must match the plug-in's, since the
        // port numbers are planned from it.
        const unsigned channels = pluginUri && !std::strcmp(pluginUri, kMonoUri) ? 1 : 2;
        // The session doubles as the handle that the callbacks below cast back, and it lives until
        // cleanup deletes it.
        auto* session = new EditorSession(*component, channels, readUiFeatures(write, controller, features));
        *widget = reinterpret_cast<LV2UI_Widget>(session->window());
        return session;
    } catch (const std::exception&) {
        return nullptr;
    }
}

void cleanup(LV2UI_Handle h) { delete static_cast<EditorSession*>(h); }

void portEvent(LV2UI_Handle h, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    static_cast<EditorSession*>(h)->portEvent(port, size, format, buffer);
}

// A non-zero result tells the host that the UI has closed.
int idle(LV2UI_Handle h) { return static_cast<EditorSession*>(h)->idle(); }

// When the UI provides this interface, the host passes the UI's own handle, so the cast to a
// session holds.
int resized(LV2UI_Feature_Handle h, int width, int height) {
    return static_cast<EditorSession*>(h)->hostResized(width, height);
}

const LV2UI_Idle_Interface kIdle = {&idle};
// The handle stays null because this table is shared by all sessions.
const LV2UI_Resize kResize = {nullptr, &resized};

// Both tables are static, so the pointers stay valid whether or not a session exists.
const void* extensionData(const char* uri) {
    if (!uri) return nullptr;
    if (!std::strcmp(uri, LV2_UI__idleInterface)) return &kIdle;
    if (!std::strcmp(uri, LV2_UI__resize)) return &kResize;
    return nullptr;
}

const LV2UI_Descriptor kDescriptor = {kUiUri, &instantiate, &cleanup, &portEvent, &extensionData};

}  // namespace

}  // namespace velmora::lv2

// Hosts count up from 0 until they get null, so one descriptor is announced. C linkage keeps the
// name the host looks up.
extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &velmora::lv2::kDescriptor : nullptr;
}
