#pragma once
// The Metal kernel source the plug-in carries: five text blocks, embedded from gpu/kernels at build
// time, compiled at run time as their concatenation in this order.

#include <string>

namespace kinova::gpu {

struct KernelBlock {
    const char* file;  // the .metal file it was embedded from
    const char* text;
};

// Standard header, shock block, main block, physical block, glow block: each uses what comes before.
constexpr int kKernelBlockCount = 5;
extern const KernelBlock kKernelBlocks[kKernelBlockCount];

// The library's source: the blocks joined in order.
const std::string& kernelSource();

}  // namespace kinova::gpu
