/*
 * Packs a unit's saved state and the bypass flag into one checksummed byte string and unpacks it
 * again. Encoding appends the fields in order and seals them with the checksum. Decoding checks
 * size, tag and checksum first, then walks the body with a bounds-checked cursor that must end
 * exactly at its end.
 */
#include "wrapper/StateStream.h"

#include <cstdint>
#include <cstring>

namespace velmora::wrapper {

namespace {

// "VLMs", version, flags, then the unit's data and the preset name, each with its length
// (0xFFFFFFFF: absent), and a CRC-32 of all before it, so that damage anywhere is refused rather
// than read as other values. Big-endian, as the unit's own data is.
constexpr char kTag[4] = {'V', 'L', 'M', 's'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kAbsent = 0xFFFFFFFFu;
constexpr uint8_t kFlagHostBypass = 1;

void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// An empty part is written as length 0 and an absent one as kAbsent, so the two stay distinct.
void putPart(std::string& out, const std::optional<std::string>& part) {
    put32(out, part ? static_cast<uint32_t>(part->size()) : kAbsent);
    if (part) out += *part;
}

uint32_t crc32(const char* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= static_cast<uint8_t>(data[i]);
        // The subtraction gives all ones when the low bit is set and zero otherwise, applying the
        // polynomial without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Keeps a reference, so the string must outlive it. `at` never passes the end, or the unsigned
// `bytes.size() - at` would wrap.
struct Reader {
    const std::string& bytes;
    size_t at = 0;

    bool get32(uint32_t& v) {
        if (bytes.size() - at < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(bytes[at++]);
        return true;
    }
    bool getPart(std::optional<std::string>& part) {
        uint32_t size = 0;
        if (!get32(size)) return false;
        if (size == kAbsent) return true;
        if (bytes.size() - at < size) return false;
        part = bytes.substr(at, size);
        at += size;
        return true;
    }
};

}  // namespace

std::string encodeStateStream(const StreamState& state) {
    std::string out(kTag, sizeof kTag);
    put32(out, kVersion);
    out += static_cast<char>(state.hostBypass ? kFlagHostBypass : 0);
    putPart(out, state.unit.parameters);
    putPart(out, state.unit.name);
    put32(out, crc32(out.data(), out.size()));
    return out;
}

std::optional<StreamState> decodeStateStream(const std::string& bytes) {
    // The 9 is version 4, flags 1 and checksum 4; with the tag, 13 bytes at least, so cutting off
    // the last 4 cannot underflow.
    if (bytes.size() > kMaxStateStream || bytes.size() < sizeof kTag + 9) return std::nullopt;
    if (std::memcmp(bytes.data(), kTag, sizeof kTag) != 0) return std::nullopt;
    const std::string body = bytes.substr(0, bytes.size() - 4);
    Reader tail{bytes, body.size()};
    uint32_t sum = 0;
    if (!tail.get32(sum) || sum != crc32(body.data(), body.size())) return std::nullopt;
    Reader r{body, sizeof kTag};
    uint32_t version = 0;
    if (!r.get32(version) || version != kVersion) return std::nullopt;
    if (r.at >= body.size()) return std::nullopt;
    const auto flags = static_cast<uint8_t>(body[r.at++]);
    // An unknown bit refuses the stream: flags 2 leaves 2 after the mask, flags 1 leaves 0.
    if (flags & ~kFlagHostBypass) return std::nullopt;
    StreamState state;
    state.hostBypass = (flags & kFlagHostBypass) != 0;
    if (!r.getPart(state.unit.parameters) || !r.getPart(state.unit.name)) return std::nullopt;
    // With both parts absent the body is 4 + 4 + 1 + 4 + 4 = 17 bytes, and `at` must be 17 here.
    if (r.at != body.size()) return std::nullopt;
    return state;
}

}  // namespace velmora::wrapper
