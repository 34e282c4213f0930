#pragma once

#include <map>
#include <string>
#include <vector>

#include "lv2/Identity.h"

namespace lv2bench {

// A plug-in to time and the control values it runs with (by port symbol; others at default).
struct Peer {
    std::string label;
    std::string uri;
    std::map<std::string, float> controls;
};

// Velmora first: every ratio is to it. The peers are comparable effects packaged by Debian,
// set so that their processing is actually engaged.
inline std::vector<Peer> peers() {
    return {
        {"Velmora (stereo)", velmora::lv2::kStereoUri, {{"comp", 7.0f}, {"wet", 7.0f}}},
        {"x42 darc (stereo)", "http://gareus.org/oss/lv2/darc#stereo", {{"threshold", -30.0f}}},
        {"Calf Exciter", "http://calf.sourceforge.net/plugins/Exciter", {{"amount", 2.0f}}},
        {"Calf Saturator", "http://calf.sourceforge.net/plugins/Saturator", {{"drive", 6.0f}}},
        {"Calf Multiband Enhancer",
         "http://calf.sourceforge.net/plugins/MultibandEnhancer",
         {{"drive0", 5.0f}, {"drive1", 5.0f}, {"drive2", 5.0f}, {"drive3", 5.0f}}},
        {"Calf Multiband Compressor",
         "http://calf.sourceforge.net/plugins/MultibandCompressor",
         {{"bypass0", 0.0f}, {"bypass1", 0.0f}, {"bypass2", 0.0f}, {"bypass3", 0.0f}}},
        {"LSP Compressor Stereo", "http://lsp-plug.in/plugins/lv2/compressor_stereo", {}},
    };
}

}  // namespace lv2bench
