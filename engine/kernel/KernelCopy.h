#pragma once

// Every part of the staged kernel is compiled once per instruction set, in the namespace that
// set's lanes header names (VELMORA_STAGED_NAMESPACE), so that no function compiled for one set
// can stand in for another's at link time. Include the lanes of one set first.
#include "engine/lanes/Lanes.h"

#ifndef VELMORA_STAGED_NAMESPACE
#error "Include the lanes of one instruction set (QuadSse2.h, QuadAvx2.h, QuadNeon.h, QuadPortable.h) first."
#endif

namespace velmora::kernel::VELMORA_STAGED_NAMESPACE {

using lanes::Pair;
using lanes::Quad;

}  // namespace velmora::kernel::VELMORA_STAGED_NAMESPACE
