#pragma once

namespace velmora::panel {

// The needle's panel x for a meter reading in dB, clamped to -20 .. +6.
float needleX(float v);

}  // namespace velmora::panel
