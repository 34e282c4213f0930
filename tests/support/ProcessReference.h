#pragma once

// What a plug-in's render is compared with: `velmora process` on the same audio, settings and
// block size, written to a float WAV file and read back.
#include <filesystem>
#include <vector>

namespace test_support {

// Audio, one vector per channel.
using Planar = std::vector<std::vector<float>>;

struct Setting {
    const char* name;
    const char* value;  // as the panel shows it, units and value names included
};

struct RenderCase {
    const char* why;
    const char* preset;  // or null
    std::vector<Setting> settings;
};

// The defaults, and a preset with values of every kind changed.
extern const std::vector<RenderCase> kRenderCases;

void writeFloatWav(const std::filesystem::path& path, const Planar& audio, int rate = 48000);
Planar readWav(const std::filesystem::path& path);
// The case through `velmora process` at 48 kHz in blocks of `block` frames.
Planar viaVelmoraProcess(const RenderCase& c, const Planar& input, int block);

}  // namespace test_support
