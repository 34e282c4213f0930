// Writes the LV2 bundle's manifest.ttl, velmora.ttl and presets.ttl from what the built
// Audio Unit bundle says about itself through its factory and properties.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>

#include "client/Bundle.h"
#include "client/HostUnit.h"
#include "lv2/ttl/TtlFiles.h"
#include "lv2/ttl/UnitTables.h"
#include "version/Version.h"

namespace fs = std::filesystem;

namespace {

// Written beside the target and renamed, so a failed run leaves no half file.
void writeFile(const fs::path& path, const std::function<void(std::ostream&)>& body) {
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        body(out);
        if (!out.flush()) throw std::runtime_error("cannot write " + temp.string());
    }
    fs::rename(temp, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s COMPONENT_BUNDLE LV2_BUNDLE_DIR [--ui]\n", argv[0]);
        return 2;
    }
    const bool withUi = argc > 3 && std::strcmp(argv[3], "--ui") == 0;
    try {
        const velmora::client::Bundle bundle = velmora::client::Bundle::open(std::string(argv[1]));
        velmora::client::HostUnit unit(bundle);
        velmora::lv2::UnitTables tables = velmora::lv2::readTables(unit, bundle.name());
        tables.version = {velmora::version::kMinor, velmora::version::kPatch};
        const fs::path dir = argv[2];
        fs::create_directories(dir);
        writeFile(dir / "manifest.ttl", [&](std::ostream& o) { velmora::lv2::writeManifest(o, tables, withUi); });
        writeFile(dir / "velmora.ttl", [&](std::ostream& o) { velmora::lv2::writePlugins(o, tables, withUi); });
        writeFile(dir / "presets.ttl", [&](std::ostream& o) { velmora::lv2::writePresets(o, tables); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora_lv2_ttl: %s\n", e.what());
        return 1;
    }
    return 0;
}
