#pragma once
// The Metal back end of the GPU interface (macOS only, Objective-C++ in MetalBackEnd.mm).

#include <memory>

#include "gpu/GpuDevice.h"

namespace kinova::gpu {

#if defined(__APPLE__)
// The host's id<MTLCommandQueue>, not retained: the host keeps it for the render call.
std::unique_ptr<CommandQueue> openMetalQueue(void* handle);
#endif

}  // namespace kinova::gpu
