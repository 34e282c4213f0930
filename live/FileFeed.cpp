#include "live/FileFeed.h"

#include <jack/ringbuffer.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace velmora::live {

namespace {

constexpr unsigned kChunkFrames = 1024;
// The largest slice the audio thread takes at once (the renderer's maximum frames).
constexpr unsigned kLargestTake = 8192;

}  // namespace

FileFeed::FileFeed(std::unique_ptr<velmora::client::PlayerSource> source) : source_(std::move(source)) {
    const auto width = static_cast<std::size_t>(source_.channels());
    const std::size_t aheadFrames =
        std::max<std::size_t>(static_cast<std::size_t>(source_.sampleRate()) / 2, 4 * kLargestTake);
    ring_ = jack_ringbuffer_create(aheadFrames * width * sizeof(float));
    if (!ring_) throw std::runtime_error("no memory for the file's ring");
    // Kept in memory where the system allows it; paged out otherwise, which costs time only.
    jack_ringbuffer_mlock(ring_);
    chunk_.assign(kChunkFrames * width, 0.0f);
    taken_.assign(kLargestTake * width, 0.0f);
    try {
        topUp();
    } catch (...) {
        jack_ringbuffer_free(ring_);
        throw;
    }
    thread_ = std::thread([this] { run(); });
}

FileFeed::~FileFeed() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    jack_ringbuffer_free(ring_);
}

std::optional<std::string> FileFeed::failure() const {
    if (!failed_.load(std::memory_order_acquire)) return std::nullopt;
    return failure_;
}

// Reads whole chunks while the ring has room for one.
void FileFeed::topUp() {
    const std::size_t bytes = chunk_.size() * sizeof(float);
    while (jack_ringbuffer_write_space(ring_) >= bytes) {
        source_.fill(chunk_.data(), kChunkFrames);
        jack_ringbuffer_write(ring_, reinterpret_cast<const char*>(chunk_.data()), bytes);
    }
}

void FileFeed::run() {
    // Signals belong to the main thread, which ends the program.
    sigset_t mask;
    sigfillset(&mask);
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
    try {
        while (!stop_) {
            topUp();
            // A twentieth of the ring's length: it stays well ahead of any period.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    } catch (const std::exception& e) {
        failure_ = e.what();
        failed_.store(true, std::memory_order_release);
    }
}

void FileFeed::read(float* const* planar, int channels, unsigned frames) {
    const int width = source_.channels();
    frames = std::min(frames, kLargestTake);
    const std::size_t wanted = std::size_t{frames} * static_cast<std::size_t>(width) * sizeof(float);
    const bool failed = failed_.load(std::memory_order_acquire);
    const std::size_t got = failed ? 0 : jack_ringbuffer_read(ring_, reinterpret_cast<char*>(taken_.data()), wanted);
    if (got < wanted) {
        if (!failed) underruns_.fetch_add(1, std::memory_order_relaxed);
        std::fill(taken_.begin() + static_cast<std::ptrdiff_t>(got / sizeof(float)),
                  taken_.begin() + static_cast<std::ptrdiff_t>(wanted / sizeof(float)), 0.0f);
    }
    const float* in = taken_.data();
    for (unsigned i = 0; i < frames; ++i, in += width) {
        if (channels == width) {
            for (int c = 0; c < channels; ++c) planar[c][i] = in[c];
        } else if (width == 1) {
            planar[0][i] = planar[1][i] = in[0];
        } else {
            planar[0][i] = 0.5f * (in[0] + in[1]);
        }
    }
}

}  // namespace velmora::live
