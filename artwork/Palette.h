#pragma once

// The colours of the artwork, 0..1 sRGB. Theme colours come from the panel's theme.

namespace velmora::artwork {

struct Rgb {
    double r, g, b;
};

constexpr Rgb hex(unsigned v) { return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0}; }

constexpr Rgb kSilk = hex(0xE9DFC6);
constexpr Rgb kAmber = hex(0xF0B04A);
constexpr Rgb kBody = hex(0x0C0C0E);
constexpr Rgb kPlateBase = hex(0x1A1A1D);
constexpr Rgb kDrawerBase = hex(0x232327);
constexpr Rgb kSkirtTop = hex(0x34343A);
constexpr Rgb kSkirtBottom = hex(0x060606);
constexpr Rgb kCapTop = hex(0x48484E);
constexpr Rgb kCapBottom = hex(0x111114);
constexpr Rgb kMeterInk = hex(0x141210);
constexpr Rgb kMeterRed = hex(0xB0281E);
constexpr Rgb kNeedleRed = hex(0xC8221C);

}  // namespace velmora::artwork
