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
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCES_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    bool ok = true;
    auto report = [&](bool written, const std::filesystem::path& p) {
        if (!written) std::fprintf(stderr, "velmora-artwork: cannot write %s\n", p.c_str());
        ok = ok && written;
    };

    const LitState states[] = {kPlate1, kPlate2, kPlate3};
    for (int i = 0; i < 3; ++i) {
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

    for (int k = 0; k < 4; ++k) {
        const std::string knob = "knob" + std::to_string(k), trim = "trim" + std::to_string(k);
        const PointerArt cream = makePointer(kKnobRasterSide, kMainRadius, kMainShape, kSilk, kMainRidges);
        const PointerArt amber = makePointer(kKnobRasterSide, kMainRadius, kMainShape, kAmber, kMainRidges);
        report(writeRasterPng(cream, dir / (knob + "_1.png")), dir / (knob + "_1.png"));
        report(writeRasterPng(amber, dir / (knob + "_2.png")), dir / (knob + "_2.png"));
        report(writeMap(cream, dir / (knob + ".q")), dir / (knob + ".q"));
        const PointerArt t = makePointer(kTrimRasterSide, kTrimRadius, kTrimShape, kSilk, kTrimRidges);
        report(writeRasterPng(t, dir / (trim + "_1.png")), dir / (trim + "_1.png"));
        report(writeMap(t, dir / (trim + ".q")), dir / (trim + ".q"));
    }
    return ok ? 0 : 1;
}
