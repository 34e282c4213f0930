#pragma once

#include <sndfile.hh>

#include <optional>
#include <string>

#include "platform/AtomicFile.h"

namespace host {

// A readable audio file (WAV, AIFF, FLAC, ...), read in interleaved float blocks.
class AudioReader {
  public:
    explicit AudioReader(const std::string& path);  // throws std::runtime_error
    int channels() const { return file_.channels(); }
    int sampleRate() const { return file_.samplerate(); }
    int format() const { return file_.format(); }
    // As the header said when the file was opened; the file may change since.
    sf_count_t frames() const { return file_.frames(); }
    // Up to `frames` frames of channels() samples each; fewer (or 0) only at the end. Throws
    // std::runtime_error when the file cannot be read, e.g. because it changed under the handle.
    sf_count_t read(float* interleaved, sf_count_t frames);
    // Back to the first frame on the same handle. Throws std::runtime_error when it cannot.
    void rewind();

  private:
    std::string path_;
    SndfileHandle file_;
};

// Writes into a temporary file beside the destination and renames it into place on commit,
// so a failed or interrupted run never leaves a partial file under the final name.
class AtomicAudioWriter {
  public:
    AtomicAudioWriter(const std::string& path, int format, int channels, int sampleRate);
    AtomicAudioWriter(const AtomicAudioWriter&) = delete;
    AtomicAudioWriter& operator=(const AtomicAudioWriter&) = delete;

    void write(const float* interleaved, sf_count_t frames);
    void commit();

  private:
    std::string path_;
    zam::platform::AtomicFile out_;
    SndfileHandle file_;  // declared after out_, so it is closed before an uncommitted file goes
};

// The libsndfile format for a container name ("wav", "aiff", "flac") and sample kind ("16",
// "24", "32", "float"), or for the destination's extension when no container is named.
// Unnamed parts follow `fallback` (the input's format) where the container allows it.
int chooseOutputFormat(const std::string& path, const std::optional<std::string>& container,
                       const std::optional<std::string>& sampleKind, int fallback);

// True when both paths name the same existing file.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace host
