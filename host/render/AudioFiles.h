#pragma once

#include <sndfile.hh>

#include <string>

#include "platform/AtomicFile.h"

namespace velmora::host {

// A readable audio file (WAV, AIFF, FLAC, ...), read in interleaved float blocks.
class AudioReader {
  public:
    explicit AudioReader(const std::string& path);  // throws std::runtime_error
    int channels() const { return file_.channels(); }
    int sampleRate() const { return file_.samplerate(); }
    int format() const { return file_.format(); }
    // The frames the file promises: its header's count, also when the file ends before them.
    sf_count_t frames() const { return promised_; }
    // Reads on from where the last read ended; returns fewer frames than asked at the end.
    sf_count_t read(float* interleaved, sf_count_t frames);
    // Empty while the reads are on course and after all promised frames were read; once the
    // reads have ended short, what happened: "truncated: 48000 of 96000 frames read".
    std::string shortfall() const;
    // Throws std::runtime_error naming the file and the shortfall, when there is one.
    void checkComplete() const;
    // Back to the first frame on the same handle, the count of frames read with it. Throws
    // std::runtime_error when it cannot.
    void rewind();

  private:
    std::string path_;
    SndfileHandle file_;
    sf_count_t promised_ = 0;
    sf_count_t read_ = 0;
    bool ended_ = false;
    std::string decoderError_;
};

// Writes into a temporary file beside the destination and renames it into place on commit,
// so a failed or interrupted run never leaves a partial file under the final name. Every byte
// libsndfile writes, the encoder's last flush and the header's rewrite included, goes through
// this writer and is checked: a file that could not be written whole is never committed.
class AtomicAudioWriter {
  public:
    // `format` comes from OutputFormat.h; throws std::runtime_error naming the path.
    AtomicAudioWriter(const std::string& path, int format, int channels, int sampleRate);
    ~AtomicAudioWriter();
    AtomicAudioWriter(const AtomicAudioWriter&) = delete;
    AtomicAudioWriter& operator=(const AtomicAudioWriter&) = delete;

    void write(const float* interleaved, sf_count_t frames);
    void commit();

  private:
    static sf_count_t fileLength(void* self);
    static sf_count_t seek(sf_count_t offset, int whence, void* self);
    static sf_count_t read(void* data, sf_count_t bytes, void* self);
    static sf_count_t write(const void* data, sf_count_t bytes, void* self);
    static sf_count_t tell(void* self);
    [[noreturn]] void fail(const std::string& what);

    std::string path_;
    zam::platform::AtomicFile out_;
    int firstError_ = 0;  // errno of the first failed call on the file, 0 while none failed
    SNDFILE* file_ = nullptr;
};

// True when both paths name the same existing file.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace velmora::host
