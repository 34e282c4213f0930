/*
 * Reads and writes audio through libsndfile and turns its failures into exceptions. The reader
 * counts delivered frames against the header's promise, so a truncated file can be told from a
 * complete one. The writer gives libsndfile callbacks that work on the temporary file's descriptor
 * and note the first errno in firstError_. Its write() and commit() check that record beside
 * libsndfile's own results, and only commit() puts the file in place.
 */
#include "host/render/AudioFiles.h"
#include "host/render/HeaderFrames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "host/render/OutputFormat.h"

namespace velmora::host {

namespace fs = std::filesystem;

AudioReader::AudioReader(const std::string& path) : path_(path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) throw std::runtime_error(path + ": no such file");
    if (fs::is_directory(path, ec)) throw std::runtime_error(path + ": is a directory");
    // Opening a FIFO would wait for a writer, and a device holds no file to read.
    if (!fs::is_regular_file(path, ec)) throw std::runtime_error(path + ": not a regular file");
    file_ = SndfileHandle(path);
    if (!file_ || file_.error() != SF_ERR_NO_ERROR)
        throw std::runtime_error(path + ": cannot be read as audio (" +
                                 (file_ ? file_.strError() : sf_strerror(nullptr)) + ")");
    if (file_.frames() <= 0) throw std::runtime_error(path + ": holds no audio");
    // libsndfile counts a WAV or AIFF up to where the file ends; the header tells what was meant.
    promised_ = std::max<sf_count_t>(file_.frames(), framesInHeader(path, format(), channels()).value_or(0));
}

sf_count_t AudioReader::read(float* interleaved, sf_count_t frames) {
    // A short count is a normal end here and only marks the reader as ended; a count outside 0 to
    // frames means the handle itself has failed.
    const sf_count_t got = file_.readf(interleaved, frames);
    if (got < 0 || got > frames)
        throw std::runtime_error(path_ + ": cannot be read any more (" + file_.strError() + ")");
    read_ += got;
    // Only the first short read records a reason, so further reads past the end cannot replace it.
    if (got < frames && !ended_) {
        ended_ = true;
        if (file_.error() != SF_ERR_NO_ERROR) {
            // "Error : flac decoder lost sync." as the reason in brackets: "flac decoder lost sync".
            decoderError_ = file_.strError();
            if (decoderError_.starts_with("Error : ")) decoderError_.erase(0, 8);
            if (decoderError_.ends_with('.')) decoderError_.pop_back();
        }
    }
    return got;
}

std::string AudioReader::shortfall() const {
    if (!ended_ || read_ >= promised_) return {};
    std::string text = "truncated: " + std::to_string(read_) + " of " + std::to_string(promised_) + " frames read";
    if (!decoderError_.empty()) text += " (" + decoderError_ + ")";
    return text;
}

// Says something only after the caller has read until a short count: a file left half read passes,
// because ended_ is still false.
void AudioReader::checkComplete() const {
    if (const std::string fault = shortfall(); !fault.empty()) throw std::runtime_error(path_ + ": " + fault);
}

void AudioReader::rewind() {
    if (file_.seek(0, SEEK_SET) != 0)
        throw std::runtime_error(path_ + ": cannot go back to its start (" + file_.strError() + ")");
    // The count must restart with the position: two passes of 48000 frames would add up to a
    // promised 96000 and hide the truncation.
    read_ = 0;
    ended_ = false;
    decoderError_.clear();
}

AtomicAudioWriter::AtomicAudioWriter(const std::string& path, int format, int channels, int sampleRate)
    : path_(path), out_(path) {
    if (!out_.ok()) throw std::runtime_error(out_.error());
    // A throw from this constructor skips ~AtomicAudioWriter, but out_ is already built and is
    // destroyed as a member. No sound file handle is open at any of these throws.
    if (const std::string why = cannotHold(format, channels, sampleRate); !why.empty())
        throw std::runtime_error(path + ": " + why);
    SF_VIRTUAL_IO io{&AtomicAudioWriter::fileLength, &AtomicAudioWriter::seek, &AtomicAudioWriter::read,
                     &AtomicAudioWriter::write, &AtomicAudioWriter::tell};
    SF_INFO info{0, sampleRate, channels, format, 0, 0};
    // libsndfile keeps the pointer to this object and passes it to every callback as self, so the
    // writer must stay at one address; its copying is deleted.
    file_ = sf_open_virtual(&io, SFM_WRITE, &info, this);
    if (!file_) fail("cannot be opened for writing");
    // Floats beyond full scale are clipped rather than wrapped in integer formats.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AtomicAudioWriter::~AtomicAudioWriter() {
    // Uncommitted: the encoder is closed before out_ removes its temporary file.
    if (file_) sf_close(file_);
}

void AtomicAudioWriter::fail(const std::string& what) {
    // The errno of a failed callback is preferred because it lies nearest the cause, such as a
    // full disk. Without one, libsndfile's text is used, taken from the null handle when no file
    // is open.
    std::string reason = firstError_ ? std::strerror(firstError_) : file_ ? sf_strerror(file_) : sf_strerror(nullptr);
    throw std::runtime_error(path_ + ": " + what + " (" + reason + ")");
}

void AtomicAudioWriter::write(const float* interleaved, sf_count_t frames) {
    // firstError_ is never cleared, so one failed callback fails every later write and the commit
    // too, even when libsndfile reports a full count.
    if (sf_writef_float(file_, interleaved, frames) != frames || firstError_) fail("cannot be written");
}

void AtomicAudioWriter::commit() {
    // Closing flushes the encoder and rewrites the header; libsndfile does not always report a
    // failure there, so the callbacks' own record decides.
    SNDFILE* file = file_;
    // Cleared before the close, so the destructor does not close the handle a second time when
    // fail() throws.
    file_ = nullptr;
    if (sf_close(file) != 0 || firstError_) fail("cannot be written");
    // Comes after the close, because the encoder's last bytes still go through the callbacks to
    // out_'s descriptor.
    if (!out_.commit()) throw std::runtime_error(out_.error());
}

sf_count_t AtomicAudioWriter::fileLength(void* self) {
    auto* w = static_cast<AtomicAudioWriter*>(self);
    struct stat st {};
    if (::fstat(w->out_.fd(), &st) != 0) {
        if (!w->firstError_) w->firstError_ = errno;
        return -1;
    }
    return st.st_size;
}

sf_count_t AtomicAudioWriter::seek(sf_count_t offset, int whence, void* self) {
    auto* w = static_cast<AtomicAudioWriter*>(self);
    const off_t at = ::lseek(w->out_.fd(), offset, whence);
    if (at < 0 && !w->firstError_) w->firstError_ = errno;
    return at;
}

sf_count_t AtomicAudioWriter::read(void* data, sf_count_t bytes, void* self) {
    auto* w = static_cast<AtomicAudioWriter*>(self);
    // One system call may return less than asked, so the loop goes on until the request is met. An
    // interrupted call is retried; the end of the file stops the loop without counting as an
    // error.
    sf_count_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::read(w->out_.fd(), static_cast<char*>(data) + done, static_cast<size_t>(bytes - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && !w->firstError_) w->firstError_ = errno;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

sf_count_t AtomicAudioWriter::write(const void* data, sf_count_t bytes, void* self) {
    auto* w = static_cast<AtomicAudioWriter*>(self);
    sf_count_t done = 0;
    while (done < bytes) {
        const ssize_t n =
            ::write(w->out_.fd(), static_cast<const char*>(data) + done, static_cast<size_t>(bytes - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes 0 bytes sets no errno, so EIO is recorded in its place; otherwise
            // the failure would leave no trace in firstError_.
            if (!w->firstError_) w->firstError_ = n < 0 ? errno : EIO;
            break;
        }
        done += n;
    }
    return done;
}

sf_count_t AtomicAudioWriter::tell(void* self) {
    auto* w = static_cast<AtomicAudioWriter*>(self);
    // Moving by 0 from the current place changes nothing and returns the offset.
    const off_t at = ::lseek(w->out_.fd(), 0, SEEK_CUR);
    if (at < 0 && !w->firstError_) w->firstError_ = errno;
    return at;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Compares the files and not the spelling, so a hard link or a symbolic link to a file counts
    // as that file. A missing path or a failed lookup gives false.
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

}  // namespace velmora::host
