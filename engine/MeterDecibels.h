#pragma once

namespace velmora {

// The meter's reading of a power ratio: 10·log10(ratio) within [lowest, highest], as a float.
// The same bits as std::log10 gives, in about half its instructions for most ratios (the meter
// is read after every block, so its logarithm is a fixed cost of each).
float meterDecibels(double ratio, double lowest, double highest);

}  // namespace velmora
