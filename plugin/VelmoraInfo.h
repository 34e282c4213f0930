#pragma once

#include "platform/AudioUnitConstants.h"

namespace velmora {

// How the component registers itself: an effect, with our subtype and maker codes.
inline constexpr OSType kComponentType = kAudioUnitType_Effect;
inline constexpr OSType kComponentSubType = 'Vlmr';
inline constexpr OSType kComponentManufacturer = 'Zmbr';
inline constexpr const char* kComponentName = "Zambro: Velmora";
inline constexpr const char* kFactoryFunction = "VelmoraFactory";

}  // namespace velmora
