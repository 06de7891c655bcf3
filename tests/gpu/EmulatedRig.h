#pragma once
// Emulated devices and queues for the tests: each test takes fresh ones, kept (like GPUs) to the end of
// the process, since the Metal path's caches may hold buffers made on them.

#include <cstddef>
#include <vector>

#include "fx/RowExecutor.h"
#include "gpu/EmulatedMetal.h"

namespace kinova::gpu::test {

// The cores of a test device: the bands on a shared thread pool.
inline int threadedBands(void (*band)(unsigned, unsigned, void*), unsigned count, void* arg)
{
    static fx::ThreadedRows rows;
    rows.forRows(static_cast<int>(count), static_cast<int>(count), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) band(static_cast<unsigned>(i), count, arg);
    });
    return 0;
}

struct Gpu {
    EmulatedDevice device;
    EmulatedQueue queue;
};

// A new device with one queue, never reused: its serial tells it apart from every earlier one.
inline Gpu& freshGpu(bool threaded = true)
{
    constexpr int kCapacity = 256;
    static Gpu pool[kCapacity];
    static int used = 0;
    Gpu& g = pool[used++ % kCapacity];
    static uint64_t serial = 1000;
    ++serial;
    g.device = emulatedDevice(serial, threaded ? threadedBands : nullptr, threaded ? 32 : 1);
    g.queue = emulatedQueue(&g.device, serial);
    return g;
}

// A host's image as an emulated buffer over width x height float RGBA pixels, with guard floats after
// them that no kernel may touch.
struct HostImage {
    static constexpr int kGuard = 64;
    static constexpr float kGuardValue = -12345.0f;
    int width = 0;
    int height = 0;
    std::vector<float> pixels;
    EmulatedBuffer buffer{};

    HostImage(int w, int h, float fill = 0.0f)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4 + kGuard, fill)
    {
        for (int i = 0; i < kGuard; ++i) pixels[pixels.size() - 1 - i] = kGuardValue;
        buffer = emulatedBuffer(pixels.data(), static_cast<std::size_t>(w) * h * 16);
    }
    HostImage(const HostImage&) = delete;
    float* at(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    bool guardIntact() const
    {
        for (int i = 0; i < kGuard; ++i)
            if (pixels[pixels.size() - 1 - i] != kGuardValue) return false;
        return true;
    }
    // What RunKinovaMetal takes: the buffer object, passed as the image data.
    const float* in() const { return reinterpret_cast<const float*>(&buffer); }
    float* out() { return reinterpret_cast<float*>(&buffer); }
};

}  // namespace kinova::gpu::test
