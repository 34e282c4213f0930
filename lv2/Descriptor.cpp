// The LV2 entry: two plug-ins, mono and stereo, matching the unit's channel configurations.
#include <lv2/core/lv2.h>

#include <cstring>
#include <exception>

#include "wrapper/ComponentLocation.h"
#include "lv2/Identity.h"
#include "lv2/Instance.h"
#include "lv2/StateExtension.h"
#include "lv2/UnitAccess.h"

namespace velmora::lv2 {

namespace {

// The channel count is a template argument because LV2's instantiate signature has no place for
// it; each descriptor gets its own function. Null tells the host that instantiation failed, and
// exceptions are turned into it because they must not cross the C interface.
template <unsigned Channels>
LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char* bundlePath, const LV2_Feature* const* features) {
    try {
        const auto component = velmora::wrapper::findComponent(bundlePath ? bundlePath : "");
        if (!component) return nullptr;
        return new Instance(*component, Channels, rate, readFeatures(features));
    } catch (const std::exception&) {
        return nullptr;
    }
}

void connectPort(LV2_Handle h, uint32_t port, void* data) { static_cast<Instance*>(h)->connect(port, data); }
void activate(LV2_Handle h) { static_cast<Instance*>(h)->activate(); }
void run(LV2_Handle h, uint32_t frames) { static_cast<Instance*>(h)->run(frames); }
void deactivate(LV2_Handle) {}
// Ends the ownership that instantiate() handed to the host as a raw handle.
void cleanup(LV2_Handle h) { delete static_cast<Instance*>(h); }

AudioUnit unitOf(LV2_Handle h) { return static_cast<Instance*>(h)->unit(); }
const UnitAccess kUnitAccess = {&unitOf};

// URIs are compared as text, not by address. Null means the extension is not supported.
const void* extensionData(const char* uri) {
    if (uri && std::strcmp(uri, LV2_STATE__interface) == 0) return stateInterface();
    if (uri && std::strcmp(uri, kUnitAccessUri) == 0) return &kUnitAccess;
    return nullptr;
}

// Each row follows the field order of LV2_Descriptor.
const LV2_Descriptor kDescriptors[] = {
    {kMonoUri, &instantiate<1>, &connectPort, &activate, &run, &deactivate, &cleanup, &extensionData},
    {kStereoUri, &instantiate<2>, &connectPort, &activate, &run, &deactivate, &cleanup, &extensionData},
};

}  // namespace

}  // namespace velmora::lv2

// Hosts count up from 0 until they get null, so the bound must equal the number of rows in
// kDescriptors.
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index < 2 ? &velmora::lv2::kDescriptors[index] : nullptr;
}
