#include "host/render/HeaderFrames.h"

#include <sndfile.h>

#include <cstdint>
#include <fstream>

namespace velmora::host {

namespace {

// Enough for any real file's chunks before its audio; a file of endless tiny chunks stops here.
constexpr int kMostChunks = 4096;

std::optional<int> bytesPerSample(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW: return 1;
    case SF_FORMAT_PCM_16: return 2;
    case SF_FORMAT_PCM_24: return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return 4;
    case SF_FORMAT_DOUBLE: return 8;
    default: return std::nullopt;
    }
}

std::uint32_t word(const unsigned char* p, bool bigEndian) {
    return bigEndian ? (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3]
                     : (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

// Walks the chunks after a 12-byte RIFF or FORM header and returns the body of `wanted`'s size
// field and, for AIFF's COMM, its first bytes.
struct Chunk {
    std::uint32_t size = 0;
    unsigned char start[8] = {};
};

std::optional<Chunk> findChunk(std::ifstream& in, const char* wanted, bool bigEndian) {
    in.seekg(12);
    for (int i = 0; i < kMostChunks; ++i) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
        Chunk chunk;
        chunk.size = word(head + 4, bigEndian);
        if (std::string(reinterpret_cast<const char*>(head), 4) == wanted) {
            in.read(reinterpret_cast<char*>(chunk.start), sizeof chunk.start);
            return chunk;
        }
        // Chunks are padded to an even length.
        in.seekg(static_cast<std::streamoff>(chunk.size) + (chunk.size & 1), std::ios::cur);
    }
    return std::nullopt;
}

}  // namespace

std::optional<long long> framesInHeader(const std::string& path, int format, int channels) {
    const int major = format & SF_FORMAT_TYPEMASK;
    if (channels < 1 || (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_AIFF))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    char id[12];
    if (!in.read(id, sizeof id)) return std::nullopt;
    const std::string riff(id, 4), kind(id + 8, 4);

    if (riff == "FORM" && (kind == "AIFF" || kind == "AIFC")) {
        // COMM: channels (2 bytes), then the number of sample frames.
        const std::optional<Chunk> comm = findChunk(in, "COMM", true);
        if (!comm || comm->size < 6) return std::nullopt;
        return word(comm->start + 2, true);
    }
    if ((riff == "RIFF" || riff == "RIFX") && kind == "WAVE") {
        const std::optional<int> sampleBytes = bytesPerSample(format);
        const std::optional<Chunk> data = findChunk(in, "data", riff == "RIFX");
        // A writer that could not go back to fill in the size leaves 0 or all ones.
        if (!sampleBytes || !data || data->size == 0 || data->size == 0xFFFFFFFFu) return std::nullopt;
        return data->size / (static_cast<long long>(*sampleBytes) * channels);
    }
    return std::nullopt;
}

}  // namespace velmora::host
