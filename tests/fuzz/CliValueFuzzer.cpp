// The command line's NAME=VALUE settings from arbitrary text, applied to a unit of the built
// bundle as `velmora process --set` applies them: each is taken or refused with a message,
// and whatever is taken leaves every parameter a number within its range.
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/Bundle.h"
#include "client/HostUnit.h"
#include "host/unit/UnitChoices.h"
#include "tests/fuzz/Check.h"

using namespace fuzz;

namespace {

const velmora::client::Bundle& bundle() {
    static const velmora::client::Bundle opened = velmora::client::Bundle::open(std::string(VELMORA_BUNDLE_DIR));
    return opened;
}

void requireValuesInRange(const velmora::client::HostUnit& unit,
                          const std::vector<velmora::client::ParameterDescription>& parameters) {
    for (const velmora::client::ParameterDescription& p : parameters) {
        const float v = unit.parameter(p.id);
        require(std::isfinite(v) && v >= p.info.minValue && v <= p.info.maxValue,
                "every parameter stays a number within its range");
    }
}

}  // namespace

// Input: settings separated by newlines, each tried on its own and then once more, which must
// end the same way.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velmora::client::HostUnit unit(bundle());
    const std::vector<velmora::client::ParameterDescription> parameters = unit.parameters();
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (int n = 0; n < 16 && start <= text.size(); ++n) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string setting = text.substr(start, end - start);
        start = end + 1;
        std::string firstError, secondError;
        try {
            velmora::host::applySetting(unit, setting);
        } catch (const std::runtime_error& e) {
            firstError = e.what();
            require(!firstError.empty(), "a refusal says why");
        }
        requireValuesInRange(unit, parameters);
        std::vector<float> after;
        for (const velmora::client::ParameterDescription& p : parameters) after.push_back(unit.parameter(p.id));
        try {
            velmora::host::applySetting(unit, setting);
        } catch (const std::runtime_error& e) {
            secondError = e.what();
        }
        require(firstError == secondError, "a setting is taken or refused the same way twice");
        for (size_t i = 0; i < parameters.size(); ++i)
            require(unit.parameter(parameters[i].id) == after[i], "applying a setting again changes nothing");
    }
    return 0;
}
