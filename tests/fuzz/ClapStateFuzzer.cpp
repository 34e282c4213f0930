// A CLAP state stream from arbitrary bytes, loaded the way a CLAP host loads it: Velmora.clap
// from this build, the state extension's load with a stream of the fuzzer's bytes. A refused
// stream leaves the instance as it was; an accepted one saves and loads stably and renders.
#include <cmath>
#include <cstdint>
#include <string>

#include "tests/clap/Host.h"
#include "tests/fuzz/Check.h"

using namespace fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    clap_tests::Instance instance;
    const std::string before = instance.state();
    if (!instance.restore(bytes)) {
        require(instance.state() == before, "a refused stream changes nothing");
        require(instance.host().rescans == 0, "a refused stream tells the host nothing");
        return 0;
    }
    const std::string after = instance.state();
    clap_tests::Instance other;
    require(other.restore(after), "a saved stream loads");
    require(other.state() == after, "a saved stream loads to the same state");
    require(instance.start(2, 48000, 64), "a restored instance starts");
    const clap_tests::Planar input(2, std::vector<float>(64, 0.25f));
    for (const auto& channel : clap_tests::render(instance, input, 64))
        for (float v : channel) require(std::isfinite(v), "output stays finite");
    return 0;
}
