#pragma once

#include <vector>

namespace velmora::client {

// A few seconds of musical material to hear the plug-in on: kick and snare hits, a bass
// line, a bright lead tone and a pause. Planar stereo at the given rate.
struct DemoSignal {
    double sampleRate = 48000.0;
    std::vector<float> left, right;
};

DemoSignal makeDemoSignal(double sampleRate = 48000.0, double seconds = 8.0);

}  // namespace velmora::client
