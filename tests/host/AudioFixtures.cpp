/*
 * Makes test signals in memory and moves them to and from disk through libsndfile, as interleaved
 * floats whatever the file's sample format. A failed open or an incomplete transfer throws, so a
 * test never goes on with part of a signal.
 */
#include "tests/host/AudioFixtures.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace host_tests {

Audio noise(int channels, int sampleRate, long long frames, int format) {
    Audio a{channels, sampleRate, format, {}};
    a.samples.resize(static_cast<size_t>(frames * channels));
    // The fixed seed makes equal calls give equal samples, and a shorter signal is the beginning
    // of a longer one. The unsigned arithmetic wraps at 2^32 by design.
    std::uint32_t state = 12345;
    for (float& s : a.samples) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits run from 0 to 16777215: 0 gives -0.3, 8388608 gives 0, and the largest
        // stays just below 0.3.
        s = 0.3f * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
    return a;
}

void writeAudio(const std::filesystem::path& path, const Audio& audio) {
    SF_INFO info{};
    info.channels = audio.channels;
    info.samplerate = audio.sampleRate;
    info.format = audio.format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error(path.string() + ": " + sf_strerror(nullptr));
    const sf_count_t frames = audio.frames();
    const sf_count_t written = frames ? sf_writef_float(f, audio.samples.data(), frames) : 0;
    // Closed before the count is checked, so the throw leaves no open handle.
    sf_close(f);
    if (written != frames) throw std::runtime_error(path.string() + ": short write");
}

Audio readAudio(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) throw std::runtime_error(path.string() + ": " + sf_strerror(nullptr));
    Audio a{info.channels, info.samplerate, info.format, {}};
    a.samples.resize(static_cast<size_t>(info.frames * info.channels));
    const sf_count_t got = sf_readf_float(f, a.samples.data(), info.frames);
    sf_close(f);
    if (got != info.frames) throw std::runtime_error(path.string() + ": short read");
    return a;
}

float largestDifference(const Audio& a, const Audio& b) {
    // Different lengths count as infinitely far apart, so any tolerance fails.
    if (a.samples.size() != b.samples.size()) return INFINITY;
    float most = 0;
    for (size_t i = 0; i < a.samples.size(); ++i) most = std::max(most, std::fabs(a.samples[i] - b.samples[i]));
    return most;
}

}  // namespace host_tests
