#pragma once
// Power function of the glow: the C library's powf per lane (exact path) or exp2(y log2 x) from
// polynomials on the float bit patterns, several lanes at a time (fast path).

#include <cmath>
#include <cstdint>
#include <cstring>

#include "fx/EdgeSampler.h"
#include "fx/Lanes.h"

namespace kinova::fx {

// How the glow raises colours to the softness power. Fast differs from exact by float rounding only:
// a relative error of at most a few units in the last place (tests/fx/GlowPowerTest.cpp states the
// bound). On processors with wide registers and fused multiply-adds the fast path's polynomials are
// fused, so its last bits differ from other processors' within the same bound.
enum class GlowPower : int { fast = 0, exact = 1 };

namespace detail {

// The eight-lane form is only ever inlined into code built for wide registers: no call passes one.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// True when the fast path may be used for the exponent y: positive and at most 1000.
inline bool fastPowerExponent(float y) { return y > 0.0f && y <= 1000.0f; }

// Nearest integer (ties to even) for |v| < 2^22: the sum rounds away the fraction.
template <typename F>
KINOVA_ALWAYS_INLINE F nearest(F v)
{
    const float magic = 12582912.0f;  // 1.5 * 2^23
    return (v + magic) - magic;
}

// y with its 12 low significand bits cleared.
inline float highHalf(float y)
{
    uint32_t b;
    std::memcpy(&b, &y, sizeof b);
    b &= 0xfffff000u;
    std::memcpy(&y, &b, sizeof y);
    return y;
}

// x^y from the bit pattern of a normal x and its unbiased exponent e, 0 < y <= 1000. `Fused` evaluates
// the two polynomials with fused multiply-adds in pairs of terms (code built for them only), the
// logarithm's one degree shorter: fewer and shorter steps, different last bits, the same bound. `Tame` for lanes whose
// result has a binary exponent within [-121, 121] (see tameRange): the scale by 2^n then needs no clamp and one factor,
// and since every factor is an exact power of two with normal products, the bits are those of the full steps.
template <typename F, typename I, bool Fused, bool Tame = false>
KINOVA_ALWAYS_INLINE F powOfNormal(I bits, I e, float y)
{
    const F one = F{} + 1.0f;
    // Mantissa in [1, 2), folded to [sqrt(1/2), sqrt(2)) so that log(m) stays small.
    F m = sameBits<F>((bits & 0x007fffff) | 0x3f800000);
    const I big = m > 1.41421356f;
    m = select(big, m * 0.5f, m);
    e -= big;  // true lanes are -1
    const F f = m - one;
    const F z = f * f;
    F p;
    if constexpr (Fused) {
        const F z2 = z * z;
        // One term fewer than the plain steps, fitted for it (weighted by f^3, the error of log(m) stays
        // below 2e-9): the measured errors against powf are those of the plain steps.
        const F p03 =
            mulAdd(mulAdd(f, -1.6618340280e-1f, 2.0003327681e-1f), z, mulAdd(f, -2.5001037088e-1f, 3.3333295263e-1f));
        const F p47 =
            mulAdd(mulAdd(f, -7.8855532992e-2f, 1.2996600255e-1f), z, mulAdd(f, -1.3167983408e-1f, 1.4162451458e-1f));
        p = mulAdd(p47, z2, p03);
    } else {
        p = 7.0376836292e-2f * f - 1.1514610310e-1f;
        p = p * f + 1.1676998740e-1f;
        p = p * f - 1.2420140846e-1f;
        p = p * f + 1.4249322787e-1f;
        p = p * f - 1.6668057665e-1f;
        p = p * f + 2.0000714765e-1f;
        p = p * f - 2.4999993993e-1f;
        p = p * f + 3.3333331174e-1f;
    }
    const F lnM = f + (f * z * p - 0.5f * z);
    const F ef = convertLanes<F>(e);
    // t = y log2(x) = y e + y log2(m), kept as an integer plus a small remainder so that the fraction
    // fed to exp2 keeps its precision however large t is: y splits into a high half of 12 significant
    // bits, whose product with the exponent (at most 9 bits) is exact, and the rest.
    const float yHigh = highHalf(y), yLow = y - yHigh;
    const F a = yHigh * ef;     // exact
    const F aInt = nearest(a);  // exact
    const F rest = (a - aInt) + (yLow * ef + y * (lnM * 1.44269504089f));
    const F restInt = nearest(rest);
    const F r = rest - restInt;  // exact, about [-0.5, 0.5]
    I n = convertLanes<I>(aInt) + convertLanes<I>(restInt);
    if constexpr (!Tame) {
        // Below 2^-160 the result is zero, above 2^130 infinity.
        const I low = I{} - 160, high = I{} + 130;
        n = select(n < low, low, n);
        n = select(n > high, high, n);
    }
    F q;
    if constexpr (Fused) {
        const F r2 = r * r;
        const F q03 = mulAdd(mulAdd(r, 9.618437357674640e-3f, 5.550332471162809e-2f), r2,
                             mulAdd(r, 2.402264791363012e-1f, 6.931472028550421e-1f));
        q = mulAdd(mulAdd(mulAdd(r, 1.535336188319500e-4f, 1.339887440266574e-3f), r2 * r2, q03), r, one);
    } else {
        q = 1.535336188319500e-4f * r + 1.339887440266574e-3f;
        q = q * r + 9.618437357674640e-3f;
        q = q * r + 5.550332471162809e-2f;
        q = q * r + 2.402264791363012e-1f;
        q = q * r + 6.931472028550421e-1f;
        q = one + q * r;
    }
    if constexpr (Tame) {
        return q * sameBits<F>((n + 127) << 23);
    } else {
        // 2^n in two factors so that every n in [-160, 130] has normal factors.
        const I n1 = n >> 1, n2 = n - n1;
        return q * sameBits<F>((n1 + 127) << 23) * sameBits<F>((n2 + 127) << 23);
    }
}

// x^y per lane for x >= 0 (or NaN) and 0 < y <= 1000 (fastPowerExponent): 0^y = 0, inf^y = inf, NaN
// stays NaN and 1^y = 1 exactly. Subnormal inputs are handled; results below the normal range may
// flush to zero. F is a vector of floats, I the vector of 32-bit integers with as many lanes; `Fused`
// as for powOfNormal.
template <typename F, typename I, bool Fused = false>
KINOVA_ALWAYS_INLINE F fastPowLanes(F x, float y)
{
    const F zero = F{};
    // Subnormals: scale into the normal range first, the exponent takes the scale back.
    const I tiny = x < 1.17549435e-38f;
    const F xs = select(tiny, x * 8388608.0f, x);
    const I bits = sameBits<I>(xs);
    F out = powOfNormal<F, I, Fused>(bits, ((bits >> 23) & 0xff) - 127 - (tiny & 23), y);
    out = select(x == zero, zero, out);
    out = select(x > 3.40282347e38f, x, out);  // infinity
    out = select(x != x, x, out);              // NaN
    return out;
}

// fastPowLanes for lanes that all hold normal finite numbers, where its steps for zero, subnormals,
// infinity and NaN change nothing: the same bits without them. `Tame` when the lanes also lie within
// tameRange(y).
template <typename F, typename I, bool Fused = false, bool Tame = false>
KINOVA_ALWAYS_INLINE F fastPowNormalLanes(F x, float y)
{
    const I bits = sameBits<I>(x);
    return powOfNormal<F, I, Fused, Tame>(bits, ((bits >> 23) & 0xff) - 127, y);
}

// The inputs [2^-k, 2^k] whose powers y have |y log2 x| <= 120, so that the scale's exponent n (t rounded,
// t = y log2 x split as powOfNormal splits it, off by at most one from the nearest integer) stays within
// [-121, 121], and the results, q 2^n with q = 2^r for |r| <= 1/2, stay normal.
struct TameRange {
    float low = 1.0f, high = 1.0f;
};

inline TameRange tameRange(float y)
{
    int k = y <= 120.0f / 126.0f ? 126 : static_cast<int>(120.0f / y);
    if (k > 126) k = 126;
    TameRange r;
    const uint32_t low = static_cast<uint32_t>(127 - k) << 23, high = static_cast<uint32_t>(127 + k) << 23;
    std::memcpy(&r.low, &low, sizeof low);     // 2^-k
    std::memcpy(&r.high, &high, sizeof high);  // 2^k
    return r;
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace detail

// Raises each of the n floats of `values` (each >= 0 or NaN) to the power y in place: the C library's
// powf for the exact path, or when y is outside the fast path's range; fastPowLanes otherwise (fused on
// processors that have it). Each result depends on its own value only, so the split of an image into
// calls changes no bit.
void glowPowers(float* values, long long n, float y, GlowPower power);

namespace detail {

// The processors' forms of the fast path: plain lanes, eight lanes (AVX2) with the same bits, and the
// fused forms, eight lanes (AVX2 and FMA) or sixteen (AVX-512) with the same bits as each other.
enum class PowerLanes : int { plain = 0, wide = 1, fused = 2, fused16 = 3 };

// Whether this processor runs `lanes`, and the fast path (0 < y <= 1000) on it; glowPowers takes the
// last form the processor runs.
bool powerLanesRun(PowerLanes lanes);
void fastPowersOn(PowerLanes lanes, float* values, long long n, float y);

}  // namespace detail

}  // namespace kinova::fx
