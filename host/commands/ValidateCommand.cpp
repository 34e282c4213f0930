/*
 * Gathers the checks of six groups into one list and runs them in that order against a single open
 * bundle. A check passes by returning and fails by throwing, so a failure is counted and the run
 * goes on to the next.
 */
#include "host/commands/ValidateCommand.h"

#include <cstdio>
#include <exception>

#include "host/unit/BundleSearch.h"
#include "host/terminal/StandardOutput.h"
#include "host/validate/Support.h"

namespace velmora::host {

int runValidate(const std::optional<std::string>& bundlePath) {
    using namespace validate;
    // Outside the try below: a bundle that cannot be opened ends the command before any check, and
    // main.cpp's handler reports it.
    const Bundle bundle = openBundle(bundlePath);
    std::printf("validating %s (%s %s %s) at %s\n", bundle.name().c_str(),
                fourCharText(bundle.description().componentType).c_str(),
                fourCharText(bundle.description().componentSubType).c_str(),
                fourCharText(bundle.description().componentManufacturer).c_str(), bundle.path().c_str());

    std::vector<Check> checks;
    for (auto* group : {lifecycleChecks, formatChecks, renderChecks, parameterChecks, stateChecks, badCallChecks}) {
        std::vector<Check> more = group();
        checks.insert(checks.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    int passed = 0, failed = 0;
    for (const Check& c : checks) {
        try {
            c.run(bundle);
            std::printf("PASS  %s\n", c.name.c_str());
            ++passed;
        } catch (const std::exception& e) {
            std::printf("FAIL  %s: %s\n", c.name.c_str(), e.what());
            ++failed;
        }
        // Per check, so that results so far are out should a later one crash or hang.
        flushStandardOutput();
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

}  // namespace velmora::host
