#include "vst3/Stream.h"

#include <algorithm>

namespace velmora_vst3 {

std::optional<std::string> readAll(vst3::IBStream* stream, size_t limit) {
    std::string bytes;
    char chunk[4096];
    for (;;) {
        vst3::int32 got = 0;
        const vst3::tresult r = stream->read(chunk, sizeof chunk, &got);
        if (got < 0 || got > static_cast<vst3::int32>(sizeof chunk)) return std::nullopt;
        bytes.append(chunk, static_cast<size_t>(got));
        if (bytes.size() > limit) return std::nullopt;
        if (r != vst3::kResultOk || got == 0) return bytes;
    }
}

bool writeAll(vst3::IBStream* stream, const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const auto n = static_cast<vst3::int32>(std::min<size_t>(bytes.size() - at, 1 << 20));
        vst3::int32 written = 0;
        if (stream->write(const_cast<char*>(bytes.data() + at), n, &written) != vst3::kResultOk || written <= 0)
            return false;
        at += static_cast<size_t>(written);
    }
    return true;
}

}  // namespace velmora_vst3
