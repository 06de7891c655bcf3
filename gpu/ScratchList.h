#pragma once
// Intermediate buffers kept per (device, queue, width, height) behind their own mutex: reused by later
// frames of the same key, the oldest dropped when a fifth key arrives. Entries are shared, so a frame
// still holding an evicted entry keeps it alive until it lets go. The device is part of the key: a
// buffer serves only the device that made it, and a queue on another GPU may reuse a freed queue's
// address.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "gpu/GpuDevice.h"

namespace kinova::gpu {

template <typename Scratch>
class ScratchList {
public:
    static constexpr std::size_t kKept = 4;

    // The entry of the key, the kept one or a new one from make(); make may throw, leaving the list
    // as it was. The mutex is held only here.
    template <typename Make>
    std::shared_ptr<Scratch> acquire(ObjectKey device, ObjectKey queue, int width, int height, Make make)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Entry& e : entries_)
            if (e.device == device && e.queue == queue && e.width == width && e.height == height) return e.scratch;
        std::shared_ptr<Scratch> scratch = make();
        if (entries_.size() >= kKept) entries_.erase(entries_.begin());
        entries_.push_back(Entry{device, queue, width, height, scratch});
        return scratch;
    }

private:
    struct Entry {
        ObjectKey device;  // not owned
        ObjectKey queue;   // not owned
        int width;
        int height;
        std::shared_ptr<Scratch> scratch;
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;  // oldest first
};

}  // namespace kinova::gpu
