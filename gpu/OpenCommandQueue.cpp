// Which back end serves a host's command queue handle.

#include <functional>
#include <stdexcept>

#include "gpu/EmulatedBackEnd.h"
#include "gpu/GpuDevice.h"
#include "gpu/MetalBackEnd.h"

namespace kinova::gpu {

std::unique_ptr<CommandQueue> openCommandQueue(void* handle)
{
    if (std::unique_ptr<CommandQueue> emulated = openEmulatedQueue(handle)) return emulated;
#if defined(__APPLE__)
    return openMetalQueue(handle);
#else
    throw std::runtime_error("Movara Metal unavailable: the command queue is not an emulated one");
#endif
}

#if !defined(__APPLE__)
// Only Metal hands back autoreleased objects.
void inFramePool(const std::function<void()>& frame) { frame(); }
#endif

}  // namespace kinova::gpu
