#include "host/render/BatchRun.h"

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "host/render/ExitOnSignal.h"

namespace velmora::host {

namespace {

constexpr int kRedrawMilliseconds = 250;

// What a worker hands the main thread when a job ends.
struct Finished {
    size_t job = 0;
    std::optional<std::string> summary;  // nothing: stopped, or failed with `error`
    std::string error;
};

// The stop signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT, ...), kept from every thread of the run and
// read through a descriptor by the main thread, which then stops the workers: no thread ends
// mid-write. A signal the process was started ignoring (nohup, a shell's background job) stays
// ignored, and one another part of the process handles stays its own.
class HeldSignals {
  public:
    HeldSignals() {
        sigemptyset(&set_);
        for (const int signal : handledStopSignals()) sigaddset(&set_, signal);
        pthread_sigmask(SIG_BLOCK, &set_, &previous_);
        fd_ = signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK);
        if (fd_ < 0) {
            pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
            throw std::runtime_error(std::string("cannot watch for Ctrl+C (") + std::strerror(errno) + ")");
        }
    }
    ~HeldSignals() {
        close(fd_);
        // A second Ctrl+C during the stop is still pending and ends the program through its handler.
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    int fd() const { return fd_; }
    // The signal that arrived, or 0.
    int take() const {
        signalfd_siginfo info{};
        return read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info) ? static_cast<int>(info.ssi_signo)
                                                                                  : 0;
    }

  private:
    sigset_t set_;
    sigset_t previous_;
    int fd_ = -1;
};

// Finished jobs on their way from the workers to the main thread, with a descriptor that wakes it.
class FinishedQueue {
  public:
    FinishedQueue() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        if (fd_ < 0) throw std::runtime_error(std::string("cannot start the workers (") + std::strerror(errno) + ")");
    }
    ~FinishedQueue() { close(fd_); }
    FinishedQueue(const FinishedQueue&) = delete;
    FinishedQueue& operator=(const FinishedQueue&) = delete;

    int fd() const { return fd_; }
    void push(Finished f) {
        {
            std::lock_guard lock(mutex_);
            items_.push_back(std::move(f));
        }
        const std::uint64_t one = 1;
        static_cast<void>(write(fd_, &one, sizeof one));
    }
    std::vector<Finished> takeAll() {
        std::uint64_t count = 0;
        static_cast<void>(read(fd_, &count, sizeof count));
        std::lock_guard lock(mutex_);
        return std::exchange(items_, {});
    }

  private:
    int fd_;
    std::mutex mutex_;
    std::vector<Finished> items_;
};

std::string failureText(const RenderJob& job, const std::string& error, bool nameInput) {
    const auto startsWith = [&](const std::string& path) { return !path.empty() && error.rfind(path, 0) == 0; };
    if (!nameInput || startsWith(job.input) || startsWith(job.output)) return error;
    return job.input + ": " + error;
}

}  // namespace

unsigned availableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

BatchOutcome runBatch(const std::vector<RenderJob>& jobs, unsigned threads, const BatchDisplay& display,
                      const RenderOne& render) {
    BatchOutcome outcome;
    if (jobs.empty()) return outcome;
    ProgressTally tally;
    std::vector<char> failed(jobs.size(), 0);
    std::atomic<size_t> nextJob{0};
    FinishedQueue finished;
    ProgressLine bar(display.bar);
    // Before the workers start, so that they inherit the held signals.
    HeldSignals signals;

    // Every job's expected length counts from the start, so the estimate covers the whole batch.
    std::vector<std::unique_ptr<FileProgress>> shares;
    for (const RenderJob& job : jobs) shares.push_back(std::make_unique<FileProgress>(tally, job.expectedFrames));

    const auto work = [&] {
        for (;;) {
            const size_t i = nextJob.fetch_add(1);
            if (i >= jobs.size()) return;
            // Every job reports, so the main thread knows when all are over; after a stop the rest
            // report at once, unstarted.
            Finished f{i, std::nullopt, {}};
            try {
                if (!tally.stop.load()) f.summary = render(jobs[i], *shares[i]);
            } catch (const std::exception& e) {
                f.error = e.what();
                shares[i]->drop();
            }
            finished.push(std::move(f));
        }
    };
    std::vector<std::thread> workers;
    threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(jobs.size())));
    for (unsigned t = 0; t < threads; ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer threads than asked for still do every job.
            if (workers.empty()) throw;
            break;
        }
    }

    size_t ended = 0, failures = 0;
    while (ended < jobs.size()) {
        const std::string count = display.countFiles ? std::to_string(outcome.written + failures) + "/" +
                                                           std::to_string(jobs.size()) + " files"
                                                     : "";
        bar.draw(tally.framesDone.load(), tally.framesTotal.load(), count);
        pollfd fds[2] = {{signals.fd(), POLLIN, 0}, {finished.fd(), POLLIN, 0}};
        // A failed wait (an interrupted call) counts as a timeout: the loop looks again.
        if (poll(fds, 2, bar.enabled() ? kRedrawMilliseconds : -1) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            if (const int signal = signals.take(); signal != 0 && outcome.signal == 0) {
                outcome.signal = signal;
                tally.stop.store(true);
            }
        }
        if (fds[1].revents & POLLIN) {
            for (Finished& f : finished.takeAll()) {
                ++ended;
                if (f.summary) {
                    ++outcome.written;
                    if (display.summaries) bar.print(stdout, *f.summary);
                } else if (!f.error.empty()) {
                    failed[f.job] = 1;
                    ++failures;
                    bar.print(stderr, "velmora: " + failureText(jobs[f.job], f.error, display.nameInputs));
                }
            }
        }
    }
    bar.clear();
    for (std::thread& w : workers) w.join();
    for (size_t i = 0; i < jobs.size(); ++i)
        if (failed[i]) outcome.failedInputs.push_back(jobs[i].input);
    return outcome;
}

}  // namespace velmora::host
