/*
 * Reads audio files through libsndfile and writes outputs that take their final name only on
 * commit, with helpers that choose an output format and compare paths. A writer is constructed,
 * given its blocks in order and then committed; one destroyed before that leaves no output.
 * Failures to open, read, write or commit are thrown as std::runtime_error.
 */
#include "host/AudioFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace host {

namespace fs = std::filesystem;

AudioReader::AudioReader(const std::string& path) : path_(path) {
    std::error_code ec;
    // With an error_code these tests answer false instead of throwing, so a path that cannot be
    // examined still gets one of the messages worded here.
    if (!fs::exists(path, ec)) throw std::runtime_error(path + ": no such file");
    if (fs::is_directory(path, ec)) throw std::runtime_error(path + ": is a directory");
    // Opening a FIFO would wait for a writer, and a device holds no file to read.
    if (!fs::is_regular_file(path, ec)) throw std::runtime_error(path + ": not a regular file");
    file_ = SndfileHandle(path);
    // Without a handle, sf_strerror(nullptr) gives the reason the last open failed.
    if (!file_ || file_.error() != SF_ERR_NO_ERROR)
        throw std::runtime_error(path + ": cannot be read as audio (" +
                                 (file_ ? file_.strError() : sf_strerror(nullptr)) + ")");
    if (file_.frames() <= 0) throw std::runtime_error(path + ": holds no audio");
}

// Counts are in frames, so the buffer must hold frames times channels() floats: 512 stereo frames
// need 1024. A short read without an error is the end of the file.
sf_count_t AudioReader::read(float* interleaved, sf_count_t frames) {
    const sf_count_t got = file_.readf(interleaved, frames);
    // libsndfile reports a damaged or changed file (a FLAC frame of another channel count, a
    // truncated block) as a short read with its error set.
    if (got < 0 || got > frames || (got < frames && file_.error() != SF_ERR_NO_ERROR))
        throw std::runtime_error(path_ + ": cannot be read any more (" + file_.strError() + ")");
    return got;
}

// seek returns the new position in frames, or -1, so any answer but 0 is a failure.
void AudioReader::rewind() {
    if (file_.seek(0, SEEK_SET) != 0)
        throw std::runtime_error(path_ + ": cannot go back to its start (" + file_.strError() + ")");
}

// The temporary file exists before the format is checked; when a later step throws, the
// destruction of out_ takes it away.
AtomicAudioWriter::AtomicAudioWriter(const std::string& path, int format, int channels, int sampleRate)
    : path_(path), out_(path) {
    if (!out_.ok()) throw std::runtime_error(out_.error());
    // Asks libsndfile about the combination of format, channels and rate before anything is
    // written.
    SF_INFO check{0, sampleRate, channels, format, 0, 0};
    if (!sf_format_check(&check))
        throw std::runtime_error(path + ": that output format cannot hold " + std::to_string(channels) +
                                 " channels at " + std::to_string(sampleRate) + " Hz");
    // Passing false leaves the descriptor with out_, so closing the sound file does not close it.
    file_ = SndfileHandle(out_.fd(), false, SFM_WRITE, format, channels, sampleRate);
    if (!file_ || file_.error() != SF_ERR_NO_ERROR)
        throw std::runtime_error(path + ": " + (file_ ? file_.strError() : "cannot open for writing"));
    // Floats beyond full scale are clipped rather than wrapped in integer formats.
    file_.command(SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

void AtomicAudioWriter::write(const float* interleaved, sf_count_t frames) {
    if (file_.writef(interleaved, frames) != frames)
        throw std::runtime_error(path_ + ": write failed: " + file_.strError());
}

// Must be the last call: the sound file is closed here and no block can follow.
void AtomicAudioWriter::commit() {
    file_ = SndfileHandle();  // finalises the header; the descriptor stays open for the commit
    if (!out_.commit()) throw std::runtime_error(out_.error());
}

// The result joins a container and a sample kind, each chosen on its own. For "mix.AIF" with no
// container, kind "24" and a 16-bit WAV as fallback, it is AIFF with 24-bit samples.
int chooseOutputFormat(const std::string& path, const std::optional<std::string>& container,
                       const std::optional<std::string>& sampleKind, int fallback) {
    std::string kind = container.value_or("");
    if (kind.empty()) {
        kind = fs::path(path).extension().string();
        // extension() includes the dot, which the names compared below lack.
        if (!kind.empty()) kind.erase(0, 1);
    }
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return std::tolower(c); });

    // An unknown extension keeps the fallback's container, while an unknown container named
    // outright is an error.
    int major = fallback & SF_FORMAT_TYPEMASK;
    if (kind == "wav")
        major = SF_FORMAT_WAV;
    else if (kind == "aif" || kind == "aiff")
        major = SF_FORMAT_AIFF;
    else if (kind == "flac")
        major = SF_FORMAT_FLAC;
    else if (container)
        throw std::runtime_error("unknown output format \"" + *container + "\" (wav, aiff, flac)");

    int subtype = fallback & SF_FORMAT_SUBMASK;
    if (sampleKind) {
        if (*sampleKind == "16")
            subtype = SF_FORMAT_PCM_16;
        else if (*sampleKind == "24")
            subtype = SF_FORMAT_PCM_24;
        else if (*sampleKind == "32")
            subtype = SF_FORMAT_PCM_32;
        else if (*sampleKind == "float")
            subtype = SF_FORMAT_FLOAT;
        else
            throw std::runtime_error("unknown sample kind \"" + *sampleKind + "\" (16, 24, 32, float)");
    }
    // FLAC holds integers of up to 24 bits only.
    if (major == SF_FORMAT_FLAC && subtype != SF_FORMAT_PCM_16 && subtype != SF_FORMAT_PCM_24 &&
        subtype != SF_FORMAT_PCM_S8) {
        // A kind that was asked for is refused rather than changed; one inherited from the input
        // gives way, so a float WAV becomes a 24-bit FLAC.
        if (sampleKind) throw std::runtime_error("FLAC holds 16 or 24-bit samples");
        subtype = SF_FORMAT_PCM_24;
    }
    // A compressed input's sample kind does not carry over: Vorbis written to "out.wav" becomes
    // 24-bit PCM.
    if (major != SF_FORMAT_FLAC && (subtype == 0 || subtype == SF_FORMAT_VORBIS || subtype == SF_FORMAT_OPUS))
        subtype = SF_FORMAT_PCM_24;
    return major | subtype;
}

// Symbolic and hard links to one file count as the same. A path that is missing or cannot be
// examined gives false.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

}  // namespace host
