#pragma once
// The contiguous frame the CPU post effects work on, kept by the instance from render to render.

#include <cstddef>
#include <mutex>
#include <vector>

namespace kinova::render {

class PostFrame {
public:
    // Storage for `floats` floats while the lease lives: the kept frame, or, when another render of the
    // same instance holds it (a host rendering frames in parallel), storage of the lease's own. Holds
    // whatever an earlier render left; may throw std::bad_alloc.
    class Lease {
    public:
        Lease(PostFrame& kept, std::size_t floats);
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        float* data() { return frame_->data(); }

    private:
        std::unique_lock<std::mutex> lock_;
        std::vector<float> own_;
        std::vector<float>* frame_;
    };

private:
    std::mutex mutex_;
    std::vector<float> frame_;
};

}  // namespace kinova::render
