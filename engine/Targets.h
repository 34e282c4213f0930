#pragma once

#include "engine/Params.h"
#include "engine/Smoothed.h"

namespace velmora {

// The values a block's parameters ask of the smoothers at this sample rate.
SmoothedValues targetsFor(const Params& params, double sampleRate);

// HIGH's output trim in dB for a COMP amount in [0, 1]: a cubic spline through a table.
double mainDb(double amount);

}  // namespace velmora
