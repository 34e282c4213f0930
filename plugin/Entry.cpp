#include "framework/Dispatch.h"
#include "plugin/Velmora.h"

// The one entry a host looks up in the bundle.
extern "C" __attribute__((visibility("default"))) AudioComponentPlugInInterface* VelmoraFactory(
    const AudioComponentDescription* desc) {
    return zam::Dispatch<Velmora>::factory(desc);
}
