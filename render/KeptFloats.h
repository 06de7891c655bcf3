#pragma once
// Float storage an effect instance keeps from render to render (the post effects' frame, the shock warp's
// tables), leased to one render at a time.

#include <cstddef>
#include <mutex>
#include <vector>

namespace kinova::render {

class KeptFloats {
public:
    // Storage for `floats` floats while the lease lives: the kept storage, or, when another render of the
    // same instance holds it (a host rendering frames in parallel), storage of the lease's own. Holds
    // whatever an earlier render left; may throw std::bad_alloc.
    class Lease {
    public:
        Lease(KeptFloats& kept, std::size_t floats);
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        float* data() { return floats_->data(); }

    private:
        std::unique_lock<std::mutex> lock_;
        std::vector<float> own_;
        std::vector<float>* floats_;
    };

private:
    std::mutex mutex_;
    std::vector<float> floats_;
};

}  // namespace kinova::render
