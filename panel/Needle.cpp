/*
 * Gives the meter's needle position in float through the shared needleAt scale.
 */
#include "panel/Needle.h"

namespace velmora::panel {

float needleX(float v) { return needleAt(v); }

}  // namespace velmora::panel
