#pragma once

// Names the LV2 bundle publishes; the plug-in, its UI and the generated .ttl share them.
namespace velmora_lv2 {

inline constexpr const char* kBaseUri = "https://zambro.example/lv2/velmora";
inline constexpr const char* kMonoUri = "https://zambro.example/lv2/velmora/mono";
inline constexpr const char* kStereoUri = "https://zambro.example/lv2/velmora/stereo";
inline constexpr const char* kUiUri = "https://zambro.example/lv2/velmora/ui";
inline constexpr const char* kPresetBase = "https://zambro.example/lv2/velmora/presets/";

// Who hosts name as the plug-ins' maker, and the terms they come under.
inline constexpr const char* kMaintainerUri = "https://zambro.example/";
inline constexpr const char* kMaintainerMail = "mailto:support@zambro.example";
inline constexpr const char* kHomepage = "https://zambro.example/velmora";
inline constexpr const char* kLicenseUri = "https://zambro.example/velmora/license";

// Keys of the saved state: the unit's parameter blob and its present preset name.
inline constexpr const char* kStateParameters = "https://zambro.example/lv2/velmora#parameterData";
inline constexpr const char* kStateName = "https://zambro.example/lv2/velmora#presetName";

// The plug-in's private interface for its own UI in the same process (lv2/UnitAccess.h).
inline constexpr const char* kUnitAccessUri = "https://zambro.example/lv2/velmora#unitAccess";

inline constexpr const char* kPluginBinary = "velmora_lv2.so";
inline constexpr const char* kUiBinary = "velmora_lv2_ui.so";

// The plug-in's URI for a channel count (1 or 2).
inline const char* pluginUri(unsigned channels) { return channels == 1 ? kMonoUri : kStereoUri; }

}  // namespace velmora_lv2
