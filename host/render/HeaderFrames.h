#pragma once

#include <optional>
#include <string>

namespace velmora::host {

// The number of frames a WAV or AIFF file's own header promises, read from its chunks: a
// reader that stops where the file ends cannot tell a file cut short from a short file.
// Nothing for other containers (their decoder already reports the promise), for a data size
// left open by a streaming writer, and for sample encodings without a fixed frame size.
// `format` is the libsndfile format word of the opened file.
std::optional<long long> framesInHeader(const std::string& path, int format, int channels);

}  // namespace velmora::host
