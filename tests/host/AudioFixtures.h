#pragma once

#include <filesystem>
#include <vector>

namespace host_tests {

struct Audio {
    int channels = 0;
    int sampleRate = 0;
    int format = 0;              // libsndfile format word
    std::vector<float> samples;  // interleaved
    long long frames() const { return channels ? static_cast<long long>(samples.size()) / channels : 0; }
};

// Reproducible noise, loud enough to drive every band, quiet enough never to clip.
Audio noise(int channels, int sampleRate, long long frames, int format);

// Writes with libsndfile; throws when libsndfile refuses.
void writeAudio(const std::filesystem::path& path, const Audio& audio);
// Reads with libsndfile; throws when the file cannot be read.
Audio readAudio(const std::filesystem::path& path);

// The largest absolute difference between two signals of the same shape.
float largestDifference(const Audio& a, const Audio& b);

}  // namespace host_tests
