#include "fx/GlowPower.h"

#include <cmath>
#include <cstring>

#include "fx/WideRegisters.h"

// The eight-lane form is only ever inlined into code built for wide registers: no call passes one.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace kinova::fx {
namespace {

using detail::Float4;

using detail::Float8;
using detail::Int8;

// True when all eight lanes lie within [low, high] (a NaN fails both comparisons).
KINOVA_ALWAYS_INLINE bool allWithin(Float8 v, float low, float high)
{
    const Int8 within = (v >= low) & (v <= high);
    const Int8 all = within & detail::shuffleLanes<4, 5, 6, 7, 0, 1, 2, 3>(within, within);
    const Int8 pairs = all & detail::shuffleLanes<2, 3, 0, 1, 6, 7, 4, 5>(all, all);
    return (pairs[0] & pairs[1]) != 0;
}

// True when all eight lanes hold normal finite numbers.
KINOVA_ALWAYS_INLINE bool allNormal(Float8 v) { return allWithin(v, 1.17549435e-38f, 3.40282347e38f); }

// Eight lanes per step: one wide register, or two of four whose chains then overlap. Eight values within
// the tame range, or (wide) all normal, take the shorter steps of the same bits. The wide fused form takes
// the last values in one padded step too, so that every value gets the same bits wherever it lies.
template <bool Wide, bool Fused = false>
KINOVA_ALWAYS_INLINE void fastPowers(float* values, long long n, float y)
{
    const detail::TameRange tame = detail::tameRange(y);
    long long i = 0;
    for (; i + 8 <= n; i += 8) {
        if (Wide) {
            Float8 v;
            std::memcpy(&v, values + i, sizeof v);
            Float8 p;
            if (allWithin(v, tame.low, tame.high))
                p = detail::fastPowNormalLanes<Float8, Int8, Fused, true>(v, y);
            else if (allNormal(v))
                p = detail::fastPowNormalLanes<Float8, Int8, Fused>(v, y);
            else
                p = detail::fastPowLanes<Float8, Int8, Fused>(v, y);
            std::memcpy(values + i, &p, sizeof p);
        } else {
            const Float4 a = detail::load4(values + i), b = detail::load4(values + i + 4);
            const detail::Int4 within = (a >= tame.low) & (a <= tame.high) & (b >= tame.low) & (b <= tame.high);
            const bool both = (within[0] & within[1] & within[2] & within[3]) != 0;
            const Float4 pa =
                both ? detail::fastPowNormalLanes<Float4, detail::Int4, false, true>(a, y) : detail::fastPow4(a, y);
            const Float4 pb =
                both ? detail::fastPowNormalLanes<Float4, detail::Int4, false, true>(b, y) : detail::fastPow4(b, y);
            std::memcpy(values + i, &pa, sizeof pa);
            std::memcpy(values + i + 4, &pb, sizeof pb);
        }
    }
    if (Fused) {
        if (i < n) {
            const size_t left = static_cast<size_t>(n - i);
            Float8 v = {};
            std::memcpy(&v, values + i, left * sizeof(float));
            const Float8 p = detail::fastPowLanes<Float8, Int8, true>(v, y);
            std::memcpy(values + i, &p, left * sizeof(float));
        }
        return;
    }
    for (; i < n; i += 4) {
        const long long left = n - i < 4 ? n - i : 4;
        Float4 v = {0.0f, 0.0f, 0.0f, 0.0f};
        std::memcpy(&v, values + i, static_cast<size_t>(left) * sizeof(float));
        const Float4 p = detail::fastPowLanes<Float4, detail::Int4>(v, y);
        std::memcpy(values + i, &p, static_cast<size_t>(left) * sizeof(float));
    }
}

#if KINOVA_WIDE_REGISTERS
// The same IEEE operations per lane compiled for wider registers: the same bits as the generic loop
// (no fused multiply-adds: the library builds with -ffp-contract=off).
__attribute__((target("avx2"))) void fastPowersWide(float* values, long long n, float y)
{
    fastPowers<true>(values, n, y);
}

// Wide registers with the polynomials fused: the same bound, other last bits.
__attribute__((target("avx2,fma"))) void fastPowersFused(float* values, long long n, float y)
{
    fastPowers<true, true>(values, n, y);
}
#endif

}  // namespace

void glowPowers(float* values, long long n, float y, GlowPower power)
{
    if (n <= 0) return;
    if (power == GlowPower::exact || !detail::fastPowerExponent(y)) {
        for (long long i = 0; i < n; ++i) values[i] = std::pow(values[i], y);
        return;
    }
#if KINOVA_WIDE_REGISTERS
    if (wideWithFusedMultiplyAdd()) {
        fastPowersFused(values, n, y);
        return;
    }
    if (wideRegisters()) {
        fastPowersWide(values, n, y);
        return;
    }
#endif
    fastPowers<false>(values, n, y);
}

}  // namespace kinova::fx
