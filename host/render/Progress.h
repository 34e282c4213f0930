#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

namespace velmora::host {

// The frames a run has to render and has rendered, shared by its worker threads.
struct ProgressTally {
    std::atomic<long long> framesTotal{0};
    std::atomic<long long> framesDone{0};
    std::atomic<bool> stop{false};  // the run is being interrupted: renders end at their next block
};

// One file's share of a tally. Its length counts from the start (as estimated beforehand) and is
// corrected once the file is open; a failed file's unrendered rest stops counting.
class FileProgress {
  public:
    FileProgress(ProgressTally& tally, long long expectedFrames);
    void setFrames(long long frames);
    void advance(long long frames);
    void drop();
    bool stopRequested() const { return tally_.stop.load(std::memory_order_relaxed); }

  private:
    ProgressTally& tally_;
    long long counted_;
    long long done_ = 0;
};

// A bar on one line of stderr, redrawn in place: how much is rendered, a count beside it and the
// time left. Drawn only when stderr is a terminal (a log or pipe gets no carriage returns).
class ProgressLine {
  public:
    explicit ProgressLine(bool wanted);
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool enabled() const { return enabled_; }
    // `count` stands beside the bar ("3/32 files"); empty shows the percentage.
    void draw(long long done, long long total, const std::string& count);
    // Prints a whole line without tearing the bar: the bar goes, and the next draw puts it back
    // below the line.
    void print(std::FILE* stream, const std::string& line);
    // Removes the bar, leaving the cursor at the start of an empty line.
    void clear();

  private:
    bool enabled_;
    bool onScreen_ = false;
    std::string last_;
    std::chrono::steady_clock::time_point start_;
};

// "0:42", "12:05" or "1:02:09".
std::string clockText(long long seconds);

}  // namespace velmora::host
