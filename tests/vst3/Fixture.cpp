#include "tests/vst3/Fixture.h"

#include "client/DemoSignal.h"
#include "vst3/Text.h"

namespace vst3test {

Module& builtModule() {
    static Module module(VELMORA_VST3_DIR);
    return module;
}

Planar demoInput(int channels, double seconds) {
    const client::DemoSignal s = client::makeDemoSignal(48000.0, seconds);
    Planar p{s.left};
    if (channels == 2) p.push_back(s.right);
    return p;
}

vst3::ParamID parameterId(vst3::IEditController* controller, const std::string& name) {
    for (vst3::int32 i = 0; i < controller->getParameterCount(); ++i) {
        vst3::ParameterInfo info{};
        if (controller->getParameterInfo(i, info) == vst3::kResultOk && velmora_vst3::utf8Of(info.title) == name)
            return info.id;
    }
    ADD_FAILURE() << "no parameter " << name;
    return 0xFFFFFFFFu;
}

double valueOf(vst3::IEditController* controller, vst3::ParamID id, const std::string& text) {
    vst3::String128 field{};
    velmora_vst3::copyText(field, text);
    vst3::ParamValue v = -1;
    EXPECT_EQ(controller->getParamValueByString(id, field, v), vst3::kResultOk) << text;
    return v;
}

}  // namespace vst3test
