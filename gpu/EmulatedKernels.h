#pragma once
// The kernels of the shipped source, compiled as C++ for the emulated device: each one runs a band of
// rows of its grid with its buffers and bytes bound at their indices. Built without the standard
// library, so this header includes nothing.

namespace kinova::gpu {

// Binding slots of one dispatch, as Metal numbers its buffer arguments.
constexpr int kBindingSlots = 31;

struct EmulatedKernel {
    const char* name;
    // Runs the grid's rows [rowBegin, rowEnd), every column below gridWidth, with `slots[i]` the
    // contents of buffer i or the bytes set at i.
    void (*run)(void* const* slots, unsigned gridWidth, unsigned rowBegin, unsigned rowEnd);
    unsigned usedSlots;  // bit i set: the kernel reads or writes slot i
};

extern const EmulatedKernel kEmulatedKernels[];
extern const int kEmulatedKernelCount;

}  // namespace kinova::gpu
