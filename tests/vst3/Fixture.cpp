/*
 * Gives the VST3 tests one shared module, demo audio, and lookups that turn a parameter's name or
 * a value's text into the number that the controller's other calls take.
 */
#include "tests/vst3/Fixture.h"

#include "client/DemoSignal.h"
#include "vst3/Text.h"

namespace vst3test {

Module& builtModule() {
    // Loaded on the first call and unloaded at program exit, so an effect made from it must be
    // destroyed before then.
    static Module module(VELMORA_VST3_DIR);
    return module;
}

Planar demoInput(int channels, double seconds) {
    const velmora::client::DemoSignal s = velmora::client::makeDemoSignal(48000.0, seconds);
    Planar p{s.left};
    if (channels == 2) p.push_back(s.right);
    return p;
}

vst3_abi::ParamID parameterId(vst3_abi::IEditController* controller, const std::string& name) {
    for (vst3_abi::int32 i = 0; i < controller->getParameterCount(); ++i) {
        vst3_abi::ParameterInfo info{};
        if (controller->getParameterInfo(i, info) == vst3_abi::kResultOk && velmora::vst3::utf8Of(info.title) == name)
            return info.id;
    }
    ADD_FAILURE() << "no parameter " << name;
    return 0xFFFFFFFFu;
}

double valueOf(vst3_abi::IEditController* controller, vst3_abi::ParamID id, const std::string& text) {
    vst3_abi::String128 field{};
    velmora::vst3::copyText(field, text);
    // -1 lies outside the normalised range of 0 to 1, so if a failed parse leaves v alone the
    // result can't pass for a real value.
    vst3_abi::ParamValue v = -1;
    EXPECT_EQ(controller->getParamValueByString(id, field, v), vst3_abi::kResultOk) << text;
    return v;
}

}  // namespace vst3test
