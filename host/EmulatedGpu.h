#pragma once
// The GPU of the host's emulated Metal mode: one device and one command queue for the process, as a
// machine has one GPU, whose dispatches run on the threads of the multi-thread suite.

#include "gpu/EmulatedMetal.h"

namespace kinova::host {

struct EmulatedGpu {
    gpu::EmulatedDevice device;
    gpu::EmulatedQueue queue;
};

// Made on first use and kept to the end of the process: plug-ins may hold on to what they made on it.
EmulatedGpu& emulatedGpu();

}  // namespace kinova::host
