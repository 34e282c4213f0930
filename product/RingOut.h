#pragma once

// How long the effect's output goes on after its input stops: an impulse's response falls below
// -120 dB within 0.15 s on every factory preset (MID's rumble filters ring longest), with margin.
// The unit itself reports no tail, as it always has; plug-in formats whose hosts ask for one
// (VST3's tail samples, CLAP's tail) give this, so that a host does not cut the ring-out short.
namespace velmora {

inline constexpr double kRingOutSeconds = 0.2;

}  // namespace velmora
