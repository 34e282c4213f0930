#include "framework/Dispatch.h"
#include "plugin/Velmora.h"
#include "plugin/VelmoraInfo.h"

// The one entry a host looks up in the bundle.
extern "C" __attribute__((visibility("default"))) AudioComponentPlugInInterface* VELMORA_FACTORY_FUNCTION(
    const AudioComponentDescription* desc) {
    return zam::Dispatch<velmora::Velmora>::factory(desc);
}
