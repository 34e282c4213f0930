// A VST3 state stream from arbitrary bytes, restored the way a VST3 host restores it: the built
// module loaded from the VST3 bundle, setState called with a stream of the fuzzer's bytes. A
// refused stream leaves the instance as it was; an accepted one saves and restores stably.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "tests/fuzz/Check.h"
#include "tests/vst3/Module.h"

using namespace fuzz;

namespace {

vst3test::Module& module() {
    static vst3test::Module m(VELMORA_VST3_DIR);
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    vst3test::HostedEffect effect(module());
    const std::string before = effect.state();
    const vst3_abi::tresult result = effect.restore(bytes);
    require(result == vst3_abi::kResultOk || result == vst3_abi::kResultFalse, "setState answers true or false");
    const std::string after = effect.state();
    if (result != vst3_abi::kResultOk) {
        require(after == before, "a refused stream changes nothing");
        return 0;
    }
    vst3test::HostedEffect other(module());
    require(other.restore(after) == vst3_abi::kResultOk, "a saved stream restores");
    require(other.state() == after, "a saved stream restores to the same state");
    require(effect.start(2, 48000, 64), "a restored instance starts");
    vst3test::Planar input(2, std::vector<float>(64, 0.25f));
    const vst3test::Planar out = vst3test::render(effect, input, 64);
    for (const auto& channel : out)
        for (float v : channel) require(std::isfinite(v), "output stays finite");
    return 0;
}
