#pragma once
// Floats and 32-bit integers handled as lanes of one vector: the vector types, reading one as the
// other, and a * b + c.

#include <cstdint>
#include <cstring>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "fx/EdgeSampler.h"

// The eight-lane forms are only ever inlined into code built for wide registers: no call passes one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace kinova::fx::detail {

typedef int32_t Int4 __attribute__((vector_size(16)));
typedef float Float8 __attribute__((vector_size(32)));
typedef int32_t Int8 __attribute__((vector_size(32)));

template <typename To, typename From>
__attribute__((always_inline)) inline To sameBits(From v) {
    static_assert(sizeof(To) == sizeof(From), "reinterpreting vectors of one size");
    To out;
    std::memcpy(&out, &v, sizeof out);
    return out;
}

// a * b + c: fused on the eight-lane form (code built for processors with fused multiply-adds), two
// roundings on the four-lane one. The two forms differ in the last bits.
__attribute__((always_inline)) inline Float4 mulAdd(Float4 a, Float4 b, Float4 c) { return a * b + c; }
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2,fma"))) inline Float8 mulAdd(Float8 a, Float8 b, Float8 c) {
    return sameBits<Float8>(_mm256_fmadd_ps(sameBits<__m256>(a), sameBits<__m256>(b), sameBits<__m256>(c)));
}
#else
inline Float8 mulAdd(Float8 a, Float8 b, Float8 c) { return a * b + c; }
#endif
template <typename F>
__attribute__((always_inline)) inline F mulAdd(F a, float b, float c) {
    return mulAdd(a, F{} + b, F{} + c);
}

}  // namespace kinova::fx::detail

#pragma GCC diagnostic pop
