// Reading an .aupreset of many keys: a real preset padded with junk keys, from a thousand to a
// million (the size cap of a preset file allows some eight hundred thousand short ones). The
// time per key should stay flat as the count grows.
#include <benchmark/benchmark.h>

#include <string>

#include "host/presets/PropertyList.h"

namespace {

std::string presetWithKeys(long count) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "<key>version</key><integer>0</integer>\n<key>name</key><string>Padded</string>\n";
    for (long i = 0; i < count; ++i) text += "<key>k" + std::to_string(i) + "</key><true/>\n";
    return text + "</dict>\n</plist>\n";
}

void ParsePresetOfKeys(benchmark::State& state) {
    const std::string text = presetWithKeys(state.range(0));
    for (auto _ : state) {
        CFPropertyListRef list = velmora::host::parsePropertyList(text);
        benchmark::DoNotOptimize(list);
        CFRelease(list);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = static_cast<double>(text.size());
}

}  // namespace

BENCHMARK(ParsePresetOfKeys)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
