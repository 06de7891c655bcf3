/*
 * Answers three processor questions, each building on the one before, so a wider path is reported
 * only when the narrower ones are too; without KINOVA_WIDE_REGISTERS every answer is false.
 */
#include "fx/WideRegisters.h"

#include "fx/Lanes.h"

namespace kinova::fx {

bool wideRegisters()
{
#if KINOVA_WIDE_REGISTERS
    // Initialisation of a local static is thread-safe, so first calls may race.
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
#else
    return false;
#endif
}

bool wideWithFusedMultiplyAdd()
{
#if KINOVA_WIDE_REGISTERS
    static const bool fused = wideRegisters() && __builtin_cpu_supports("fma");
    return fused;
#else
    return false;
#endif
}

bool sixteenLaneRegisters()
{
#if KINOVA_WIDE_REGISTERS
    static const bool wide = wideWithFusedMultiplyAdd() && __builtin_cpu_supports("avx512f") &&
                             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vl");
    return wide;
#else
    return false;
#endif
}

}  // namespace kinova::fx
