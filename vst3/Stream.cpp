/*
 * Moves whole byte strings through a host stream, repeating calls because a stream may transfer
 * less than asked.
 */
#include "vst3/Stream.h"

#include <algorithm>

namespace velmora::vst3 {

std::optional<std::string> readAll(vst3_abi::IBStream* stream, size_t limit) {
    std::string bytes;
    char chunk[4096];
    for (;;) {
        vst3_abi::int32 got = 0;
        const vst3_abi::tresult r = stream->read(chunk, sizeof chunk, &got);
        // The count comes from the stream, so it is checked before it is used as a length into
        // chunk.
        if (got < 0 || got > static_cast<vst3_abi::int32>(sizeof chunk)) return std::nullopt;
        bytes.append(chunk, static_cast<size_t>(got));
        if (bytes.size() > limit) return std::nullopt;
        // A failed read counts as the end, and the bytes gathered so far are returned.
        if (r != vst3_abi::kResultOk || got == 0) return bytes;
    }
}

bool writeAll(vst3_abi::IBStream* stream, const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const auto n = static_cast<vst3_abi::int32>(std::min<size_t>(bytes.size() - at, 1 << 20));
        vst3_abi::int32 written = 0;
        // Zero progress counts as failure, or the loop would never end.
        if (stream->write(const_cast<char*>(bytes.data() + at), n, &written) != vst3_abi::kResultOk || written <= 0)
            return false;
        at += static_cast<size_t>(written);
    }
    return true;
}

}  // namespace velmora::vst3
