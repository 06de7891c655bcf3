/*
 * Caches each processor query in a function-local static, initialised once even when threads race;
 * builds that fail the preprocessor test answer false.
 */
#include "fx/WideRegisters.h"

namespace kinova::fx {

bool wideRegisters() {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
#else
    return false;
#endif
}

bool wideWithFusedMultiplyAdd() {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool fused = wideRegisters() && __builtin_cpu_supports("fma");
    return fused;
#else
    return false;
#endif
}

}  // namespace kinova::fx
