/*
 * Joins the embedded kernel blocks once, on the first call, and returns that same string
 * afterwards.
 */
#include "gpu/MetalKernel.h"

namespace kinova::gpu {

const std::string& kernelSource()
{
    static const std::string source = [] {
        std::string s;
        for (const KernelBlock& b : kKernelBlocks) s += b.text;
        return s;
    }();
    return source;
}

}  // namespace kinova::gpu
