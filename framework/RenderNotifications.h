#pragma once

#include <atomic>
#include <mutex>

#include "platform/AudioUnitTypes.h"
#include "platform/CoreAudioTypes.h"
#include "platform/MacTypes.h"

namespace zam {

// The render notifications a host registers (AddRenderNotify / RemoveRenderNotify), called
// before and after each render. A host may add and remove them on any thread while another
// renders, so the render side takes no lock and never waits: each slot carries a sequence
// number, odd while its callback and reference are being written, and a render that finds a
// slot changing under it leaves that slot out of this call (the notification is being added or
// removed at that moment, so either is right). Adding and removing take a lock among themselves.
class RenderNotifications {
  public:
    static constexpr unsigned kSlots = 16;

    // memFullErr when every slot is taken.
    OSStatus add(AURenderCallback proc, void* refCon);
    // Every registration of this callback with this reference.
    void remove(AURenderCallback proc, void* refCon);

    struct Registration {
        AURenderCallback proc;
        void* refCon;
    };
    // What slot `i` holds (null when free), for tests of which slot a registration takes.
    Registration slot(unsigned i) const {
        return {slots_[i].proc.load(std::memory_order_relaxed), slots_[i].refCon.load(std::memory_order_relaxed)};
    }

    // Real-time: each registered callback with its own copy of the flags.
    void call(AudioUnitRenderActionFlags flags, const AudioTimeStamp* timeStamp, UInt32 bus, UInt32 frames,
              AudioBufferList* ioData) const {
        // Slots in use all lie below `end`, so a render with none registered looks at none.
        const unsigned end = end_.load(std::memory_order_acquire);
        for (unsigned i = 0; i < end; ++i) {
            AURenderCallback proc = nullptr;
            void* refCon = nullptr;
            if (!slots_[i].read(proc, refCon) || !proc) continue;
            AudioUnitRenderActionFlags word = flags;
            proc(refCon, &word, timeStamp, bus, frames, ioData);
        }
    }

  private:
    struct Slot {
        std::atomic<unsigned> sequence{0};
        std::atomic<AURenderCallback> proc{nullptr};
        std::atomic<void*> refCon{nullptr};

        // The pair as one writer left it; false while a write is under way or one came between.
        bool read(AURenderCallback& p, void*& r) const {
            const unsigned before = sequence.load(std::memory_order_acquire);
            if (before & 1u) return false;
            p = proc.load(std::memory_order_relaxed);
            r = refCon.load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            return sequence.load(std::memory_order_relaxed) == before;
        }
        // Only under the writers' lock.
        void write(AURenderCallback p, void* r);
        bool holds(AURenderCallback p, void* r) const {
            return proc.load(std::memory_order_relaxed) == p && refCon.load(std::memory_order_relaxed) == r;
        }
        bool empty() const { return proc.load(std::memory_order_relaxed) == nullptr; }
    };

    Slot slots_[kSlots];
    std::atomic<unsigned> end_{0};
    std::mutex writers_;
};

}  // namespace zam
