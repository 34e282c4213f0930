// Draws the panel's artwork into a bundle's Resources folder:
//   velmora-artwork RESOURCES_DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "artwork/Canvas.h"
#include "artwork/Layout.h"
#include "artwork/Plate.h"
#include "artwork/Pointer.h"

using namespace velmora::artwork;

int main(int argc, char** argv) {
    // Wrong usage exits with 2, while a file that could not be written gives 1 at the end.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCES_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    bool ok = true;
    // A failure is reported and remembered but does not stop the run, so the remaining files are
    // still written.
    auto report = [&](bool written, const std::filesystem::path& p) {
        if (!written) std::fprintf(stderr, "velmora-artwork: cannot write %s\n", p.c_str());
        ok = ok && written;
    };

    // The order fixes the file names: entry 0 becomes plate1.png. The preview relies on which
    // parts are lit in which file.
    const LitState states[] = {kPlate1, kPlate2, kPlate3};
    for (int i = 0; i < 3; ++i) {
        // A new canvas for each state, with the same origin that drawPlate hands to paintBrushed.
        Canvas plate(kPlate.x, kPlate.y, kPlate.w, kPlate.h);
        drawPlate(plate, states[i]);
        const auto path = dir / ("plate" + std::to_string(i + 1) + ".png");
        report(plate.writePng(path), path);
    }
    {
        Canvas drawer(kDrawer.x, kDrawer.y, kDrawer.w, kDrawer.h);
        drawDrawer(drawer);
        report(drawer.writePng(dir / "drawer.png"), dir / "drawer.png");
    }

    // Per knob its pointer map and rasters: cream, and amber for a main knob's STRESSOR look.
    for (const velmora::panel::KnobRow& k : velmora::panel::kKnobs) {
        const std::string name = k.image;
        const int side = rasterSide(k.size());
        const PointerArt cream = k.trim ? makePointer(side, k.size().body, kTrimShape, kSilk, kTrimRidges)
                                        : makePointer(side, k.size().body, kMainShape, kSilk, kMainRidges);
        report(writeRasterPng(cream, dir / (name + "_1.png")), dir / (name + "_1.png"));
        // Trims get no second raster, so whoever loads one must ask for variant 1.
        if (!k.trim) {
            const PointerArt amber = makePointer(side, k.size().body, kMainShape, kAmber, kMainRidges);
            report(writeRasterPng(amber, dir / (name + "_2.png")), dir / (name + "_2.png"));
        }
        // Written once, from the cream pointer: the map depends on size and shape, so the amber
        // one would be identical.
        report(writeMap(cream, dir / (name + ".q")), dir / (name + ".q"));
    }
    return ok ? 0 : 1;
}
