#include "host/EmulatedGpu.h"

#include "host/suites/Suites.h"

namespace kinova::host {
namespace {

// Bands per dispatch: enough to keep every thread of the suite busy on uneven rows.
constexpr unsigned kBands = 64;

}  // namespace

EmulatedGpu& emulatedGpu()
{
    static EmulatedGpu* const gpu = [] {
        static EmulatedGpu g{};
        g.device = gpu::emulatedDevice(1, suites::multiThread()->multiThread, kBands);
        g.queue = gpu::emulatedQueue(&g.device, 1);
        return &g;
    }();
    return *gpu;
}

}  // namespace kinova::host
