/*
 * Builds the plug-in's descriptor once, on first use, from named constants, and returns that same
 * object afterwards.
 */
#include "clap/ClapInfo.h"
#include "clap/Extensions.h"

namespace velmora::clap {

const clap_plugin_descriptor_t& descriptor() {
    static const clap_plugin_descriptor_t d{
        CLAP_VERSION_INIT, kId, kName, kVendor, kUrl, "", kUrl, kVersion, kDescription, kFeatures,
    };
    return d;
}

}  // namespace velmora::clap
