/*
 * Passes callbacks from any thread to whichever thread drains the single process-wide queue. An
 * eventfd mirrors whether items are waiting, so an event loop can sleep on it and drain when it
 * turns readable.
 */
#include "platform/MainQueue.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

struct Item {
    dispatch_function_t work;
    void* context;
};

// The eventfd is kept readable exactly while the queue is non-empty: both change under the
// same lock.
class Queue {
  public:
    Queue() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    void post(Item item) {
        std::lock_guard lock(mutex_);
        items_.push_back(item);
        // Only the step from empty to one item needs a write; later posts find the descriptor
        // readable already.
        if (items_.size() == 1) signal();
    }

    bool take(Item& item) {
        std::lock_guard lock(mutex_);
        if (items_.empty()) return false;
        item = items_.front();
        items_.pop_front();
        if (items_.empty()) clear();
        return true;
    }

    std::size_t pending() {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

    int fd() const { return fd_; }

  private:
    void signal() {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = write(fd_, &one, sizeof one);
    }
    void clear() {
        std::uint64_t count;
        // One read returns the eventfd's whole count and resets it to zero, which ends
        // readability.
        [[maybe_unused]] auto n = read(fd_, &count, sizeof count);
    }

    std::mutex mutex_;
    std::deque<Item> items_;
    int fd_;
};

// Never destroyed: work may still be posted while the process shuts down.
Queue& mainQueue() {
    static Queue* queue = new Queue;
    return *queue;
}

}  // namespace

struct ZamDispatchQueue {};

dispatch_queue_t dispatch_get_main_queue(void) {
    static ZamDispatchQueue handle;
    return &handle;
}

void dispatch_async_f(dispatch_queue_t queue, void* context, dispatch_function_t work) {
    // The handle is just a token: any non-null queue leads to the same one. The context must stay
    // valid until the work runs.
    if (queue && work) mainQueue().post({work, context});
}

size_t zam_main_queue_drain(void) {
    std::size_t ran = 0;
    // The lock is released before the work runs, so work may post more. Work that keeps reposting
    // itself keeps this loop from ending.
    for (Item item; mainQueue().take(item); ++ran) item.work(item.context);
    return ran;
}

size_t zam_main_queue_pending(void) { return mainQueue().pending(); }

int zam_main_queue_fd(void) { return mainQueue().fd(); }
