// The five kernel blocks, exactly as the plug-in hands them to Metal, compiled as C++ through the
// metal_stdlib shim, and the adapters that bind a dispatch's slots to each kernel's parameters.
// This file is built without system headers, exceptions or RTTI, and with float promotions and
// conversions as errors, so that it accepts no more than the kernel language does.

#include "gpu/EmulatedKernels.h"

#include <metal_stdlib>

namespace kinova::gpu::kernels {
// In the order the Metal source joins them: each block uses the ones before it.
// clang-format off
#include "gpu/kernels/Header.metal"
#include "gpu/kernels/Shock.metal"
#include "gpu/kernels/Main.metal"
#include "gpu/kernels/Physical.metal"
#include "gpu/kernels/Glow.metal"
// clang-format on
}  // namespace kinova::gpu::kernels

namespace kinova::gpu {
namespace {

using namespace kinova::gpu::kernels;

template <typename T>
T* slot(void* const* slots, int i)
{
    return static_cast<T*>(slots[i]);
}

template <typename T>
const T& value(void* const* slots, int i)
{
    return *static_cast<const T*>(slots[i]);
}

constexpr unsigned bits(int a) { return 1u << a; }

// Each adapter takes its kernel and every function it calls inline: the vectors then stay in
// registers instead of crossing calls through memory.
#define KINOVA_WHOLE __attribute__((flatten))

KINOVA_WHOLE void runMain(void* const* s, unsigned gridWidth, unsigned rowBegin, unsigned rowEnd)
{
    for (unsigned y = rowBegin; y < rowEnd; ++y)
        for (unsigned x = 0; x < gridWidth; ++x)
            KinovaKernel(slot<const float>(s, 0), slot<float>(s, 8), value<int>(s, 11), value<int>(s, 12),
                         slot<const RenderTap>(s, 13), value<int>(s, 18), value<int>(s, 19),
                         slot<const ShockTap>(s, 20), uint2(x, y));
}

KINOVA_WHOLE void runPhysical(void* const* s, unsigned gridWidth, unsigned rowBegin, unsigned rowEnd)
{
    for (unsigned y = rowBegin; y < rowEnd; ++y)
        for (unsigned x = 0; x < gridWidth; ++x)
            PhysicalFx(slot<const float>(s, 0), slot<float4>(s, 1), value<PhysicalUniforms>(s, 2), uint2(x, y));
}

KINOVA_WHOLE void runGlowExtract(void* const* s, unsigned gridWidth, unsigned rowBegin, unsigned rowEnd)
{
    for (unsigned y = rowBegin; y < rowEnd; ++y)
        for (unsigned x = 0; x < gridWidth; ++x)
            GlowExtract(slot<const float4>(s, 0), slot<float4>(s, 1), value<GlowUniforms>(s, 2), uint2(x, y));
}

KINOVA_WHOLE void runGlowBlur(void* const* s, unsigned gridWidth, unsigned rowBegin, unsigned rowEnd)
{
    for (unsigned y = rowBegin; y < rowEnd; ++y)
        for (unsigned x = 0; x < gridWidth; ++x)
            GlowBlur(slot<const float4>(s, 0), slot<float4>(s, 1), value<GlowUniforms>(s, 2), value<int>(s, 3),
                     uint2(x, y));
}

KINOVA_WHOLE void runGlowComposite(void* const* s, unsigned gridWidth, unsigned rowBegin, unsigned rowEnd)
{
    for (unsigned y = rowBegin; y < rowEnd; ++y)
        for (unsigned x = 0; x < gridWidth; ++x)
            GlowComposite(slot<const float4>(s, 0), slot<float4>(s, 1), value<GlowUniforms>(s, 2),
                          slot<const float4>(s, 3), slot<const float4>(s, 4), uint2(x, y));
}

}  // namespace

const EmulatedKernel kEmulatedKernels[] = {
    {"KinovaKernel", runMain, bits(0) | bits(8) | bits(11) | bits(12) | bits(13) | bits(18) | bits(19) | bits(20)},
    {"GlowExtract", runGlowExtract, bits(0) | bits(1) | bits(2)},
    {"GlowBlur", runGlowBlur, bits(0) | bits(1) | bits(2) | bits(3)},
    {"GlowComposite", runGlowComposite, bits(0) | bits(1) | bits(2) | bits(3) | bits(4)},
    {"PhysicalFx", runPhysical, bits(0) | bits(1) | bits(2)},
};
const int kEmulatedKernelCount = sizeof(kEmulatedKernels) / sizeof(kEmulatedKernels[0]);

}  // namespace kinova::gpu
