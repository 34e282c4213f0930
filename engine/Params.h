#pragma once

namespace velmora {

// One block's parameter snapshot, built by the plug-in from its parameter store.
struct Params {
    bool power = true;
    int mode = 0;        // 0 HIGH, anything else MID
    int cartridge = 0;   // 0 TYPE A, anything else STRESSOR
    float dry = 1.0f;
    float wet = 0.5f;
    float comp = 0.4f;
    float levelDb = 0.0f;
    int lowFreq = 1;
    int midFreq = 1;
    int highFreq = 1;
    float levelInDb = 0.0f;
};

// Split-filter corners in Hz, indexed by the rounded frequency parameters.
inline constexpr float kLowHz[4] = {60.0f, 80.0f, 100.0f, 120.0f};
inline constexpr float kMidHz[4] = {2000.0f, 3000.0f, 4000.0f, 5000.0f};
inline constexpr float kHighHz[4] = {7000.0f, 9000.0f, 11000.0f, 13000.0f};

}  // namespace velmora
