/*
 * Checks a process-wide work queue that other threads post to and one thread drains. Posting only
 * stores the work and makes a descriptor readable; the functions run inside the drain call, which
 * returns how many it ran.
 */
#include <gtest/gtest.h>

#include <map>
#include <poll.h>
#include <thread>
#include <vector>

#include "platform/MainQueue.h"

namespace {

// The zero timeout makes this a check of the present state that never blocks.
bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

struct Posted {
    int thread;
    int seq;
    std::vector<Posted>* ran;
};

void record(void* context) {
    auto* p = static_cast<Posted*>(context);
    p->ran->push_back(*p);
}

TEST(MainQueue, WorkFromManyThreadsRunsInPostingOrder) {
    // The queue is shared by the whole process, so leftovers are cleared first.
    zam_main_queue_drain();
    ASSERT_FALSE(readable(zam_main_queue_fd()));

    constexpr int kThreads = 4, kEach = 500;
    std::vector<Posted> ran;
    std::vector<Posted> items(kThreads * kEach);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Each thread fills its own range of slots, and the vector is never resized, so
                // the posted pointers stay valid.
                Posted& p = items[t * kEach + i];
                p = {t, i, &ran};
                dispatch_async_f(dispatch_get_main_queue(), &p, record);
            }
        });
    for (auto& t : threads) t.join();

    EXPECT_EQ(zam_main_queue_pending(), std::size_t(kThreads * kEach));
    EXPECT_TRUE(readable(zam_main_queue_fd()));
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(zam_main_queue_drain(), std::size_t(kThreads * kEach));
    EXPECT_FALSE(readable(zam_main_queue_fd()));
    EXPECT_EQ(zam_main_queue_pending(), 0u);

    ASSERT_EQ(ran.size(), std::size_t(kThreads * kEach));
    std::map<int, int> next;
    // Threads may interleave, so order is checked per thread.
    for (const Posted& p : ran) EXPECT_EQ(p.seq, next[p.thread]++);
}

struct Chain {
    int remaining;
    std::vector<int>* order;
};

// Reposts itself until the count reaches zero: starting at 3 it records 3, 2, 1.
void step(void* context) {
    auto* c = static_cast<Chain*>(context);
    c->order->push_back(c->remaining);
    if (--c->remaining > 0) dispatch_async_f(dispatch_get_main_queue(), c, step);
}

TEST(MainQueue, WorkPostedWhileDrainingRunsInTheSameDrain) {
    zam_main_queue_drain();
    std::vector<int> order;
    Chain chain{3, &order};
    dispatch_async_f(dispatch_get_main_queue(), &chain, step);
    EXPECT_EQ(zam_main_queue_drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(zam_main_queue_drain(), 0u);
    EXPECT_FALSE(readable(zam_main_queue_fd()));
}

}  // namespace
