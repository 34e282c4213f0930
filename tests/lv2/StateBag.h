/*
 * Lets tests save and restore plug-in state without a host, and read or build the parameter blob
 * inside it. StateBag supplies the two callbacks, with the bag itself as the handle, and stateOf()
 * gives the interface to pass them to. Keys are URIDs from the shared World, so id() yields the
 * same numbers the plug-in was given through mapFeatures(). entries() and blobOf() are inverses
 * over one layout: four leading bytes, then big-endian pairs of ID and float bits.
 */
#pragma once

#include <lv2/state/state.h>

#include <cstring>
#include <map>
#include <string>

#include "tests/lv2/LilvWorld.h"

namespace lv2test {

inline constexpr const char* kParameters = "https://zambro.example/lv2/velmora#parameterData";
inline constexpr const char* kName = "https://zambro.example/lv2/velmora#presetName";

// A state store and retrieve pair on plain memory, as a host's state code is.
struct StateBag {
    struct Value {
        std::string bytes;
        uint32_t type;
        uint32_t flags;
    };
    std::map<uint32_t, Value> values;
    static LV2_State_Status store(LV2_State_Handle h, uint32_t key, const void* v, size_t size, uint32_t type,
                                  uint32_t flags) {
        // Copies the bytes, so the caller's buffer may go away afterwards; a repeated key replaces
        // the earlier value.
        static_cast<StateBag*>(h)->values[key] = {std::string(static_cast<const char*>(v), size), type, flags};
        return LV2_STATE_SUCCESS;
    }
    static const void* retrieve(LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) {
        auto& m = static_cast<StateBag*>(h)->values;
        const auto it = m.find(key);
        if (it == m.end()) return nullptr;
        *size = it->second.bytes.size();
        *type = it->second.type;
        *flags = it->second.flags;
        // Points into the bag, so it holds only until that key is stored again or the bag is
        // destroyed.
        return it->second.bytes.data();
    }
};

inline const LV2_State_Interface* stateOf(Hosted& h) {
    const void* data = lilv_instance_get_extension_data(h.instance(), LV2_STATE__interface);
    return static_cast<const LV2_State_Interface*>(data);
}

inline uint32_t id(const char* uri) { return World::shared().urids().id(uri); }

// The blob entries: parameter ID -> value.
inline std::map<uint32_t, float> entries(const std::string& blob) {
    std::map<uint32_t, float> out;
    auto word = [&](size_t at) {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w = (w << 8) | static_cast<unsigned char>(blob[at + i]);
        return w;
    };
    // Skips the four leading bytes; an incomplete pair at the end is ignored. The bytes 00 00 00
    // 05 40 E0 00 00 give {5: 7.0}.
    for (size_t at = 4; at + 8 <= blob.size(); at += 8) {
        const uint32_t bits = word(at + 4);
        float v;
        std::memcpy(&v, &bits, 4);
        out[word(at)] = v;
    }
    return out;
}

inline std::string blobOf(const std::map<uint32_t, float>& values) {
    std::string b = "ZAMp";
    auto put = [&](uint32_t w) {
        for (int i = 3; i >= 0; --i) b += static_cast<char>((w >> (8 * i)) & 0xFF);
    };
    // The map's order writes the pairs by ascending ID, so equal maps give equal blobs.
    for (const auto& [k, v] : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        put(k);
        put(bits);
    }
    return b;
}

}  // namespace lv2test
