// Reading the texts that come from outside: update manifests at the download cap, made of the
// shapes that are cheapest to send and dearest to build (many empty objects, nested ones), and
// a preferences file twice the size the editor accepts.
#include <benchmark/benchmark.h>

#include <string>

#include "ui/settings/JsonText.h"
#include "ui/update/Fetch.h"

namespace {

using zam::ui::parseJson;
using zam::ui::update::kMaxManifestBytes;

// {"version":"9.9","plugins":{"x":[item,item,...]}} grown to just under the cap.
std::string manifestOf(const std::string& item) {
    const std::string head = R"({"version":"9.9","plugins":{"x":[)";
    const std::string tail = "]}}";
    std::string text = head + item;
    while (text.size() + 1 + item.size() + tail.size() <= kMaxManifestBytes) text += "," + item;
    return text + tail;
}

std::string nestedEmptyObjects(int depth) {
    std::string item;
    for (int i = 1; i < depth; ++i) item += R"({"a":)";
    return item + "{}" + std::string(depth - 1, '}');
}

// Keys and values of the kinds the editor stores, to about 2 MB.
std::string settingsFile() {
    std::string text = "{";
    for (int i = 0; text.size() < 2'000'000; ++i) {
        const std::string n = std::to_string(i);
        if (i) text += ",";
        text += "\"ZAMBRO.plugin" + n + ".uiScale\":1.25,\"ZAMBRO.plugin" + n + ".drawerOpen\":true,\"ZAMBRO.plugin" +
                n + ".name\":\"Grüße " + n + "\",\"ZAMBRO.plugin" + n + ".plugins\":{\"velmora\":{\"version\":\"2." +
                n + "\"}}";
    }
    return text + "}";
}

void parse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto value = parseJson(text);
        if (!value) state.SkipWithError("refused");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void ManifestOfManyEmptyObjects(benchmark::State& state) { parse(state, manifestOf("{}")); }

void ManifestOfNestedEmptyObjects(benchmark::State& state) { parse(state, manifestOf(nestedEmptyObjects(60))); }

void SettingsFileOf2MB(benchmark::State& state) { parse(state, settingsFile()); }

}  // namespace

BENCHMARK(ManifestOfManyEmptyObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(ManifestOfNestedEmptyObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(SettingsFileOf2MB)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
