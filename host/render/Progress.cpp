/*
 * Counts rendered frames into a tally shared between threads and draws progress as a bar on
 * stderr. A FileProgress changes the tally only by differences, so several files can correct their
 * lengths at once without overwriting each other. ProgressLine does not read the tally: its caller
 * passes the figures in. Its fields are plain and unlocked, so calls on one line must not overlap.
 */
#include "host/render/Progress.h"

#include <unistd.h>

#include <algorithm>

#include "host/terminal/StandardOutput.h"

namespace velmora::host {

FileProgress::FileProgress(ProgressTally& tally, long long expectedFrames) : tally_(tally), counted_(expectedFrames) {
    tally_.framesTotal.fetch_add(counted_, std::memory_order_relaxed);
}

// Adds only the change: a file expected to have 1000 frames that turns out to have 1200 raises the
// total by 200.
void FileProgress::setFrames(long long frames) {
    tally_.framesTotal.fetch_add(frames - counted_, std::memory_order_relaxed);
    counted_ = frames;
}

void FileProgress::advance(long long frames) {
    done_ += frames;
    tally_.framesDone.fetch_add(frames, std::memory_order_relaxed);
}

// A file that fails after 300 of 1200 frames takes 900 off the total, so the bar can still reach
// its end.
void FileProgress::drop() { setFrames(done_); }

namespace {

constexpr int kBarWidth = 30;
// The estimate of the time left waits for the rate to settle.
constexpr double kSecondsBeforeEstimate = 1.0;

}  // namespace

// The clock for the time left starts here, not at the first draw.
ProgressLine::ProgressLine(bool wanted)
    : enabled_(wanted && isatty(STDERR_FILENO)), start_(std::chrono::steady_clock::now()) {}

std::string clockText(long long seconds) {
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

void ProgressLine::draw(long long done, long long total, const std::string& count) {
    if (!enabled_) return;
    // A total of 0 gives an empty bar. Estimated lengths can fall short of what is rendered, so
    // the fraction is capped at 1; beyond it the count of dashes below would be negative.
    const double fraction = total > 0 ? std::min(1.0, static_cast<double>(done) / static_cast<double>(total)) : 0.0;
    const int filled = static_cast<int>(fraction * kBarWidth);
    std::string line = "[" + std::string(static_cast<size_t>(filled), '#') +
                       std::string(static_cast<size_t>(kBarWidth - filled), '-') + "]  ";
    if (count.empty()) {
        char percent[8];
        std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100));
        line += percent;
    } else {
        line += count;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    if (elapsed >= kSecondsBeforeEstimate && done > 0 && total >= done) {
        // Assumes the average rate so far continues: 250 of 1000 frames in 10 seconds leaves 10 *
        // 750 / 250 = 30 seconds.
        const double left = elapsed * static_cast<double>(total - done) / static_cast<double>(done);
        line += "  " + clockText(static_cast<long long>(left + 0.5)) + " left";
    }
    // After clear() the same text has to be drawn again, so equal text alone is not enough to
    // skip.
    if (onScreen_ && line == last_) return;
    last_ = line;
    // Back to the line's start and erase it, so a shorter text leaves nothing of a longer one.
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    onScreen_ = true;
}

void ProgressLine::print(std::FILE* stream, const std::string& line) {
    clear();
    std::fprintf(stream, "%s\n", line.c_str());
    // Standard output goes through the flush that remembers its first failure, for the check at
    // the end of the command.
    if (stream == stdout)
        flushStandardOutput();
    else
        std::fflush(stream);
}

void ProgressLine::clear() {
    if (!onScreen_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    onScreen_ = false;
}

}  // namespace velmora::host
