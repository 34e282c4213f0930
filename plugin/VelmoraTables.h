/*
 * Declares the tables that Velmora's constructor passes to its base class.
 */
#pragma once

#include <vector>

#include "framework/ParamDef.h"

namespace velmora {

std::vector<zam::ParamDef> parameterTable();
std::vector<zam::PresetDef> presetTable();
std::vector<AUChannelInfo> channelTable();

}  // namespace velmora
