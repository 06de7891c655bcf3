// The shockwave warp over a batch of points, with the sines and exponentials evaluated lane-wise.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

#include "fx/GlowPower.h"
#include "fx/ShockWarp.h"
#include "fx/WideRegisters.h"

// The eight-lane form is only ever inlined into code built for wide registers: no call passes one.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace kinova::fx {
namespace {

using detail::Float4;
using detail::Float8;
using detail::Int4;
using detail::Int8;
using detail::nearest;
using detail::sameBits;

// pi/2 in three parts: the first two have so few significant bits that their products with the
// quadrant count of any argument within a packet's reach (|k| < 64) are exact.
constexpr float kHalfPi1 = 1.5703125f;
constexpr float kHalfPi2 = 4.837512969970703125e-4f;
constexpr float kHalfPi3 = 7.549790126404332e-8f;
constexpr float kTwoOverPi = 0.636619772f;
// ln 2 in two parts, the first exact when multiplied by any exponent count down to -256; counts down
// to -252 split into two factors that are normal floats.
constexpr float kLn2High = 0.693359375f;
constexpr float kLn2Low = -2.12194442e-4f;
constexpr float kLog2E = 1.44269504f;

template <typename F, typename I>
__attribute__((always_inline)) inline F absLanes(F v) {
    return sameBits<F>(sameBits<I>(v) & 0x7fffffff);
}

// sin(x) for |x| below about 100: x = k pi/2 + r with |r| <= pi/4, then the Taylor series of sin r or
// cos r to the ninth or tenth power, whose dropped terms are below 2e-9.
template <typename F, typename I>
__attribute__((always_inline)) inline F sinLanes(F x) {
    const F k = nearest(x * kTwoOverPi);
    const F r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    const F z = r * r;
    F ps = 2.75573192e-6f * z - 1.98412698e-4f;
    ps = ps * z + 8.33333333e-3f;
    ps = ps * z - 1.66666667e-1f;
    const F sine = r + r * z * ps;
    F pc = -2.75573192e-7f * z + 2.48015873e-5f;
    pc = pc * z - 1.38888889e-3f;
    pc = pc * z + 4.16666667e-2f;
    const F cosine = (1.0f - 0.5f * z) + z * z * pc;
    const I q = __builtin_convertvector(k, I);
    const F v = (q & 1) != 0 ? cosine : sine;
    return (q & 2) != 0 ? -v : v;
}

// exp(x) for -170 < x <= 0: x = k ln 2 + r with |r| <= ln2 / 2, the Taylor series of e^r to the
// seventh power (dropped terms below 6e-9), scaled by 2^k in two normal factors; results below the
// float range round to zero as the C library's do.
template <typename F, typename I>
__attribute__((always_inline)) inline F expLanes(F x) {
    const F k = nearest(x * kLog2E);
    const F r = (x - k * kLn2High) - k * kLn2Low;
    F p = 1.98412698e-4f * r + 1.38888889e-3f;
    p = p * r + 8.33333333e-3f;
    p = p * r + 4.16666667e-2f;
    p = p * r + 1.66666667e-1f;
    p = p * r + 0.5f;
    p = p * r + 1.0f;
    p = p * r + 1.0f;
    const I n = __builtin_convertvector(k, I);
    const I n1 = n >> 1, n2 = n - n1;
    return p * sameBits<F>((n1 + 127) << 23) * sameBits<F>((n2 + 127) << 23);
}

// Correctly rounded square roots, as std::sqrt's; eight lanes as two halves of four.
__attribute__((always_inline)) inline Float4 sqrtLanes(Float4 v) { return sameBits<Float4>(_mm_sqrt_ps(sameBits<__m128>(v))); }
__attribute__((always_inline)) inline Float8 sqrtLanes(Float8 v) {
    const Float4 lo = sqrtLanes(Float4{v[0], v[1], v[2], v[3]}), hi = sqrtLanes(Float4{v[4], v[5], v[6], v[7]});
    return __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7);
}

template <typename I>
__attribute__((always_inline)) inline bool anyLane(I v) {
    for (int i = 0; i < static_cast<int>(sizeof(I) / sizeof(int32_t)); ++i)
        if (v[i]) return true;
    return false;
}

// The warp of shockWarp(x, y, PreparedShock) lane by lane, in its operations and order, with sinLanes
// and expLanes for the C library's functions. Lanes whose radius is beyond the prepared limit (or NaN)
// are flagged in `plain` for the exact path.
template <typename F, typename I>
__attribute__((always_inline)) inline void warpLanes(const PreparedShock& p, F x, F y, F& ox, F& oy, I& plain) {
    const ShockTap& s = p.tap;
    const F px = (x - s.centerX) * s.aspect - s.shakeX;
    const F py = y - s.centerY - s.shakeY;
    const F a = (p.cs * px + p.sn * py) * p.inverseZoom;
    const F b = (-p.sn * px + p.cs * py) * p.inverseZoom;
    const F radius = sqrtLanes(a * a + b * b);
    plain = !(radius <= kPreparedRadiusLimit);
    F displacement = F{};
    for (int j = 0; j < p.packets; ++j) {
        const F band = radius - p.front[j];
        const I near = absLanes<F, I>(band) <= p.reach[j];
        if (!anyLane(near)) continue;  // every lane adds zero
        // Lanes beyond the reach add nothing; their arguments are replaced so that no lane sees a huge one.
        const F kept = near ? band : F{};
        const F packet = (p.wave[j] * sinLanes<F, I>(kept * p.sineRate[j])) *
                         expLanes<F, I>(-(kept * kept) * p.inverseWidth2[j]);
        displacement += near ? packet : F{};
    }
    const F relative = displacement / (radius + 0.65f * s.width);
    // std::min(0.75, std::max(-0.75, relative)), NaN included.
    const F low = relative > -0.75f ? relative : F{} - 0.75f;
    const F factor = 1.0f - (low < 0.75f ? low : F{} + 0.75f);
    ox = s.centerX + a * factor * p.inverseAspect;
    oy = s.centerY + b * factor;
}

template <typename F, typename I>
__attribute__((always_inline)) inline void warpBatch(const PreparedShock& p, const float* xs, const float* ys,
                                                     float* outX, float* outY, int n) {
    constexpr int L = static_cast<int>(sizeof(F) / sizeof(float));
    for (int i = 0; i < n; i += L) {
        const int m = n - i < L ? n - i : L;
        F x = F{}, y = F{};
        std::memcpy(&x, xs + i, static_cast<size_t>(m) * sizeof(float));
        std::memcpy(&y, ys + i, static_cast<size_t>(m) * sizeof(float));
        F ox, oy;
        I plain;
        warpLanes<F, I>(p, x, y, ox, oy, plain);
        for (int k = 0; k < m; ++k) {
            if (plain[k]) {
                const ShockPoint q = shockWarp(x[k], y[k], p.tap);
                ox[k] = q.x;
                oy[k] = q.y;
            }
        }
        std::memcpy(outX + i, &ox, static_cast<size_t>(m) * sizeof(float));
        std::memcpy(outY + i, &oy, static_cast<size_t>(m) * sizeof(float));
    }
}

void warpNarrow(const PreparedShock& p, const float* xs, const float* ys, float* outX, float* outY, int n) {
    warpBatch<Float4, Int4>(p, xs, ys, outX, outY, n);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same lane operations built for wide registers, eight points per step: the same bits as the
// four-lane loop (the library builds with -ffp-contract=off).
__attribute__((target("avx2"))) void warpWide(const PreparedShock& p, const float* xs, const float* ys, float* outX,
                                              float* outY, int n) {
    warpBatch<Float8, Int8>(p, xs, ys, outX, outY, n);
}
#else
void warpWide(const PreparedShock& p, const float* xs, const float* ys, float* outX, float* outY, int n) {
    warpNarrow(p, xs, ys, outX, outY, n);
}
#endif

// Every packet's reach is finite: its arguments stay small enough for the lane functions.
bool fastPathFits(const PreparedShock& p) {
    for (int j = 0; j < p.packets; ++j)
        if (!(p.reach[j] <= 1e3f && std::fabs(p.reach[j] * p.sineRate[j]) <= 64.0f &&
              p.reach[j] * p.reach[j] * p.inverseWidth2[j] <= 160.0f))
            return false;
    return true;
}

}  // namespace

void shockWarpPoints(const PreparedShock& p, const float* xs, const float* ys, float* outX, float* outY, int n,
                     ShockMath math) {
    if (n <= 0) return;
    if (!p.active) {
        if (outX != xs) std::memmove(outX, xs, static_cast<size_t>(n) * sizeof(float));
        if (outY != ys) std::memmove(outY, ys, static_cast<size_t>(n) * sizeof(float));
        return;
    }
    if (math == ShockMath::exact || !fastPathFits(p)) {
        for (int i = 0; i < n; ++i) {
            const ShockPoint q = shockWarp(xs[i], ys[i], p);
            outX[i] = q.x;
            outY[i] = q.y;
        }
        return;
    }
    if (wideRegisters())
        warpWide(p, xs, ys, outX, outY, n);
    else
        warpNarrow(p, xs, ys, outX, outY, n);
}

}  // namespace kinova::fx
