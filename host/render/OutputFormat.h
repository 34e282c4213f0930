#pragma once

#include <optional>
#include <string>

namespace velmora::host {

// The formats an output can be written in: WAV (.wav), AIFF (.aif, .aiff), FLAC (.flac), Ogg
// Vorbis (.ogg), Opus (.opus) and MP3 (.mp3), as libsndfile writes them.
//
// An output's extension names its format; without one, --format does, and without either the
// input's format is kept. --format names a format by one of those extensions, and may not
// contradict the output's own. --bits (16, 24, 32, float) chooses the sample size of WAV, AIFF and
// FLAC; the compressed formats have none. Anything else is refused with a message naming what is
// written.
struct OutputChoice {
    int format = 0;   // a libsndfile major format and, where it is fixed, the subtype; 0: the input's
    int subtype = 0;  // chosen by --bits; 0: the input's, where the format holds it
};

// Checks an output's name against --format and --bits, before anything is opened. Throws
// std::runtime_error naming the output or the option.
OutputChoice chooseOutput(const std::string& path, const std::optional<std::string>& container,
                          const std::optional<std::string>& sampleKind);

// The libsndfile format word for a choice and the input's format word. Throws when the input's
// format is kept but is not one this program writes.
int outputFormat(const OutputChoice& choice, int inputFormat);

// Empty when a file of `format` can hold this many channels at this rate, else the reason.
std::string cannotHold(int format, int channels, int sampleRate);

}  // namespace velmora::host
