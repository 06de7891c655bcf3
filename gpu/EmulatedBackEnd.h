#pragma once
// The emulated device behind the GPU interface: "compiles" only the kernel text the plug-in carries
// (its kernels are built in as C++), and runs each committed command buffer on the CPU, grid rounded
// up to whole threadgroups as Metal does, on the device's cores.

#include <memory>

#include "gpu/EmulatedMetal.h"
#include "gpu/GpuDevice.h"

namespace kinova::gpu {

// The queue behind `handle` when it is an emulated queue, else null. Throws std::runtime_error for
// an emulated queue without a valid device.
std::unique_ptr<CommandQueue> openEmulatedQueue(void* handle);

}  // namespace kinova::gpu
