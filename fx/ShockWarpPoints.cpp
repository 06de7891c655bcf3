// The shockwave warp over a batch of points, with the sines and exponentials evaluated lane-wise.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "fx/GlowPower.h"
#include "fx/Lanes.h"
#include "fx/ShockWarp.h"
#include "fx/WideRegisters.h"

// The eight-lane form is only ever inlined into code built for wide registers: no call passes one.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace kinova::fx {
namespace {

using detail::Float4;
using detail::Float8;
using detail::Int4;
using detail::Int8;
using detail::sameBits;
using detail::shiftedLeft;

// pi in two parts: the first has 8 significant bits, so its product with the half-turn count of any
// argument the lanes take (|k| <= 20) is exact, and so is the argument minus it.
constexpr float kPi1 = 3.140625f;
constexpr float kPi2 = 9.67653589793e-4f;
constexpr float kInversePi = 0.318309886f;
// ln 2 in two parts, the first exact when multiplied by any exponent count down to -512.
constexpr float kLn2High = 0.693359375f;
constexpr float kLn2Low = -2.12194442e-4f;
constexpr float kLog2E = 1.44269504f;
// Adding 1.5 * 2^23 rounds a float below 2^22 in magnitude to the nearest integer k (ties to even);
// the sum's low significand bits then hold k, two's complement.
constexpr float kRound = 12582912.0f;

using detail::mulAdd;

// c0 + x (c1 + x (c2 + ...)).
template <typename F>
KINOVA_ALWAYS_INLINE F horner(F, float c)
{
    return F{} + c;
}
template <typename F, typename... C>
KINOVA_ALWAYS_INLINE F horner(F x, float c0, C... rest)
{
    return mulAdd(horner(x, rest...), x, F{} + c0);
}

template <typename F, typename I>
KINOVA_ALWAYS_INLINE F absLanes(F v)
{
    return sameBits<F>(sameBits<I>(v) & 0x7fffffff);
}

// sin(x) for |x| <= 64: x = k pi + r with |r| <= pi/2 (up to the rounding of k), sin x = (-1)^k sin r,
// and sin r from an odd polynomial of degree 9 fitted for the least largest error on [-pi/2, pi/2]: 5e-9
// in exact arithmetic, 1.4e-7 with float32 rounding.
template <typename F, typename I>
KINOVA_ALWAYS_INLINE F sinLanes(F x)
{
    const F shifted = mulAdd(x, kInversePi, kRound);
    const F k = shifted - kRound;
    const F r = mulAdd(k, F{} - kPi2, mulAdd(k, F{} - kPi1, x));
    const F z = r * r;
    const F sine = mulAdd(r * z, horner(z, -1.66666571e-1f, 8.33301729e-3f, -1.98066152e-4f, 2.60005479e-6f), r);
    return sameBits<F>(sameBits<I>(sine) ^ shiftedLeft(sameBits<I>(shifted), 31));  // the sign of (-1)^k
}

// exp(x) for -86 <= x <= 0: x = k ln 2 + r with |r| <= ln2 / 2, e^r = 1 + r + r^2 P(r) with P of degree 4
// fitted for the least largest relative error on that interval (3e-9 in exact arithmetic, 7e-8 with
// float32 rounding), and k added to the exponent of e^r (in [0.7, 1.5]), which keeps it normal for
// every k down to -124.
template <typename F, typename I>
KINOVA_ALWAYS_INLINE F expLanes(F x)
{
    const F shifted = mulAdd(x, kLog2E, kRound);
    const F k = shifted - kRound;
    const F r = mulAdd(k, F{} - kLn2Low, mulAdd(k, F{} - kLn2High, x));
    const F p = horner(r, 4.99999935e-1f, 1.66665207e-1f, 4.16683874e-2f, 8.36870982e-3f, 1.38146133e-3f);
    const F er = mulAdd(r * r, p, r) + 1.0f;
    return sameBits<F>(sameBits<I>(er) + shiftedLeft(sameBits<I>(shifted), 23));
}

// Correctly rounded square roots, as std::sqrt's, and whether any lane of a comparison's result is true.
#if KINOVA_WIDE_REGISTERS
KINOVA_ALWAYS_INLINE Float4 sqrtLanes(Float4 v) { return (Float4)_mm_sqrt_ps((__m128)v); }
KINOVA_ALWAYS_INLINE bool anyLane(Int4 v) { return _mm_movemask_ps((__m128)v) != 0; }

// Built for wide registers, so only inlined into code built for them; the lanes go through references,
// as clang allows no call passing a wide register between code built for different registers.
__attribute__((target("avx2,fma"))) inline void wideSqrt(Float8& out, const Float8& v)
{
    out = (Float8)_mm256_sqrt_ps((__m256)v);
}
__attribute__((target("avx2,fma"))) inline bool wideAnyLane(const Int8& v)
{
    return _mm256_movemask_ps((__m256)v) != 0;
}
KINOVA_ALWAYS_INLINE Float8 sqrtLanes(Float8 v)
{
    Float8 out;
    wideSqrt(out, v);
    return out;
}
KINOVA_ALWAYS_INLINE bool anyLane(Int8 v) { return wideAnyLane(v); }

#else
// Other processors (Apple silicon among them) take the four-lane loop with lane-by-lane forms.
inline Float4 sqrtLanes(Float4 v)
{
    for (int i = 0; i < 4; ++i) v[i] = std::sqrt(v[i]);
    return v;
}

inline bool anyLane(Int4 v) { return (v[0] | v[1] | v[2] | v[3]) != 0; }
#endif

// Four cubics' coefficients (four floats in a row each) turned into one vector per coefficient.
struct Cubic4 {
    Float4 c0, c1, c2, c3;
};
KINOVA_ALWAYS_INLINE Cubic4 transposed(Float4 r0, Float4 r1, Float4 r2, Float4 r3)
{
    using detail::shuffleLanes;
    const Float4 t0 = shuffleLanes<0, 4, 1, 5>(r0, r1), t1 = shuffleLanes<0, 4, 1, 5>(r2, r3);
    const Float4 t2 = shuffleLanes<2, 6, 3, 7>(r0, r1), t3 = shuffleLanes<2, 6, 3, 7>(r2, r3);
    return Cubic4{shuffleLanes<0, 1, 4, 5>(t0, t1), shuffleLanes<2, 3, 6, 7>(t0, t1), shuffleLanes<0, 1, 4, 5>(t2, t3),
                  shuffleLanes<2, 3, 6, 7>(t2, t3)};
}

// The cubics of each lane's interval, read four floats at a time (the processors' gathers are slower here).
KINOVA_ALWAYS_INLINE void cubicLanes(const float* table, Int4 index, Float4& c0, Float4& c1, Float4& c2, Float4& c3)
{
    using detail::load4;
    const Cubic4 q = transposed(load4(table + 4 * index[0]), load4(table + 4 * index[1]), load4(table + 4 * index[2]),
                                load4(table + 4 * index[3]));
    c0 = q.c0;
    c1 = q.c1;
    c2 = q.c2;
    c3 = q.c3;
}

// Unused where the eight-lane loop falls back to the four-lane one. Lanes k and k + 4 share a register's
// halves from the start, so one transpose within the halves gives all eight lanes.
[[maybe_unused]] KINOVA_ALWAYS_INLINE void cubicLanes(const float* table, Int8 index, Float8& c0, Float8& c1,
                                                      Float8& c2, Float8& c3)
{
    using detail::load4;
    using detail::shuffleLanes;
    const auto rows = [&](int k) {
        return shuffleLanes<0, 1, 2, 3, 4, 5, 6, 7>(load4(table + 4 * index[k]), load4(table + 4 * index[k + 4]));
    };
    const Float8 r0 = rows(0), r1 = rows(1), r2 = rows(2), r3 = rows(3);
    const Float8 t0 = shuffleLanes<0, 8, 1, 9, 4, 12, 5, 13>(r0, r1),
                 t1 = shuffleLanes<0, 8, 1, 9, 4, 12, 5, 13>(r2, r3);
    const Float8 t2 = shuffleLanes<2, 10, 3, 11, 6, 14, 7, 15>(r0, r1);
    const Float8 t3 = shuffleLanes<2, 10, 3, 11, 6, 14, 7, 15>(r2, r3);
    c0 = shuffleLanes<0, 1, 8, 9, 4, 5, 12, 13>(t0, t1);
    c1 = shuffleLanes<2, 3, 10, 11, 6, 7, 14, 15>(t0, t1);
    c2 = shuffleLanes<0, 1, 8, 9, 4, 5, 12, 13>(t2, t3);
    c3 = shuffleLanes<2, 3, 10, 11, 6, 7, 14, 15>(t2, t3);
}

// The start of shockWarp(x, y, PreparedShock) lane by lane, in its operations and order, so that the radius
// has the same bits. Lanes whose radius is beyond the prepared limit (or NaN) are flagged in `plain` for
// the exact path.
template <typename F, typename I>
struct CameraLanes {
    F a, b, radius;
    I plain;
};

template <typename F, typename I>
KINOVA_ALWAYS_INLINE CameraLanes<F, I> cameraLanes(const PreparedShock& p, F x, F y)
{
    const ShockTap& s = p.tap;
    const F px = (x - s.centerX) * s.aspect - s.shakeX;
    const F py = y - s.centerY - s.shakeY;
    CameraLanes<F, I> c;
    c.a = (p.cs * px + p.sn * py) * p.inverseZoom;
    c.b = (-p.sn * px + p.cs * py) * p.inverseZoom;
    c.radius = sqrtLanes(c.a * c.a + c.b * c.b);
    c.plain = !(c.radius <= kPreparedRadiusLimit);
    return c;
}

// Packet j from sinLanes and expLanes on the exact path's arguments, bit for bit (the negation moved onto
// the constant is exact), added to the sum in one rounding. Lanes beyond the reach take a band of 0,
// whose packet is exactly 0 (a sine of exactly 0 times a finite amplitude), and no lane sees an argument
// the lane functions do not take.
template <typename F, typename I>
KINOVA_ALWAYS_INLINE void addPacket(const PreparedShock& p, int j, F band, I near, F& displacement)
{
    const F kept = detail::select(near, band, F{});
    displacement = mulAdd(p.wave[j] * sinLanes<F, I>(kept * p.sineRate[j]),
                          expLanes<F, I>((kept * kept) * -p.inverseWidth2[j]), displacement);
}

// The end of shockWarp from the displacement over (radius + 0.65 width).
template <typename F, typename I>
KINOVA_ALWAYS_INLINE void moveByRelative(const PreparedShock& p, const CameraLanes<F, I>& c, F relative, F& ox, F& oy)
{
    const ShockTap& s = p.tap;
    // std::min(0.75, std::max(-0.75, relative)), NaN included.
    const F low = detail::select(relative > -0.75f, relative, F{} - 0.75f);
    const F factor = 1.0f - detail::select(low < 0.75f, low, F{} + 0.75f);
    ox = s.centerX + c.a * factor * p.inverseAspect;
    oy = s.centerY + c.b * factor;
}

// The end of shockWarp: along the radius by the summed packets.
template <typename F, typename I>
KINOVA_ALWAYS_INLINE void moveLanes(const PreparedShock& p, const CameraLanes<F, I>& c, F displacement, F& ox, F& oy)
{
    moveByRelative<F, I>(p, c, displacement / (c.radius + 0.65f * p.tap.width), ox, oy);
}

// Rare: the flagged lanes of a pair's first m points again on the exact path, from the inputs (the outputs may
// have overwritten them), through memory so that the common path keeps its registers.
template <typename F, typename I>
KINOVA_ALWAYS_INLINE void warpFlaggedExactly(const PreparedShock& p, F x0, F y0, F x1, F y1, I plain0, I plain1,
                                             float* outX, float* outY, int m)
{
    constexpr int L = static_cast<int>(sizeof(F) / sizeof(float));
    float xa[2 * L], ya[2 * L];
    int32_t flagged[2 * L];
    std::memcpy(xa, &x0, sizeof x0);
    std::memcpy(xa + L, &x1, sizeof x1);
    std::memcpy(ya, &y0, sizeof y0);
    std::memcpy(ya + L, &y1, sizeof y1);
    std::memcpy(flagged, &plain0, sizeof plain0);
    std::memcpy(flagged + L, &plain1, sizeof plain1);
    for (int k = 0; k < m; ++k) {
        if (flagged[k]) {
            const ShockPoint q = shockWarp(xa[k], ya[k], p.tap);
            outX[k] = q.x;
            outY[k] = q.y;
        }
    }
}

// Two vectors of points at once: a packet is skipped where no lane of either is within its lane reach,
// and the two vectors' packets interleave, so the processor overlaps their long chains of dependent
// operations (a fifth less time per point than one vector at a time). Lanes are independent: a packet
// evaluated for a lane beyond its reach adds exactly 0, so the pairing changes no bit.
template <typename F, typename I>
KINOVA_ALWAYS_INLINE void warpPair(const PreparedShock& p, const float* xs, const float* ys, float* outX, float* outY,
                                   int m)
{
    constexpr int L = static_cast<int>(sizeof(F) / sizeof(float));
    F x0, y0, x1, y1;
    std::memcpy(&x0, xs, sizeof x0);
    std::memcpy(&y0, ys, sizeof y0);
    std::memcpy(&x1, xs + L, sizeof x1);
    std::memcpy(&y1, ys + L, sizeof y1);
    const CameraLanes<F, I> c0 = cameraLanes<F, I>(p, x0, y0), c1 = cameraLanes<F, I>(p, x1, y1);
    F d0 = F{}, d1 = F{};
    for (int j = 0; j < p.packets; ++j) {
        const F band0 = c0.radius - p.front[j], band1 = c1.radius - p.front[j];
        const I near0 = absLanes<F, I>(band0) <= p.laneReach[j], near1 = absLanes<F, I>(band1) <= p.laneReach[j];
        if (!anyLane(near0 | near1)) continue;  // no lane moves by more than 2^-30
        addPacket<F, I>(p, j, band0, near0, d0);
        addPacket<F, I>(p, j, band1, near1, d1);
    }
    F ox, oy;
    moveLanes<F, I>(p, c0, d0, ox, oy);
    std::memcpy(outX, &ox, sizeof ox);
    std::memcpy(outY, &oy, sizeof oy);
    moveLanes<F, I>(p, c1, d1, ox, oy);
    std::memcpy(outX + L, &ox, sizeof ox);
    std::memcpy(outY + L, &oy, sizeof oy);
    if (anyLane(c0.plain | c1.plain)) warpFlaggedExactly<F, I>(p, x0, y0, x1, y1, c0.plain, c1.plain, outX, outY, m);
}

// The summed packets over (radius + 0.65 width) read from the prepared table: the interval's cubic at s = radius - i
// step, exact in float (see PreparedShock). Plain multiplies and adds, so both lane widths give the same bits. Radii
// past the table, and NaN, take the interval of zeros.
template <typename F, typename I>
KINOVA_ALWAYS_INLINE F tableLanes(const PreparedShock& p, F radius)
{
    const F last = F{} + static_cast<float>(p.intervals);
    const F u = radius * p.inverseStep;
    const I index = detail::convertLanes<I>(detail::select(u < last, u, last));
    // Every lane in the intervals of zeros: +0, as the cubics of +0 give for every finite s.
    if (!anyLane((index >= p.firstLive) & (index <= p.lastLive))) return F{};
    const F s = radius - detail::convertLanes<F>(index) * p.step;
    F c0, c1, c2, c3;
    cubicLanes(p.table, index, c0, c1, c2, c3);
    return c0 + s * (c1 + s * (c2 + s * c3));
}

template <typename F, typename I>
KINOVA_ALWAYS_INLINE void warpTablePair(const PreparedShock& p, const float* xs, const float* ys, float* outX,
                                        float* outY, int m)
{
    constexpr int L = static_cast<int>(sizeof(F) / sizeof(float));
    F x0, y0, x1, y1;
    std::memcpy(&x0, xs, sizeof x0);
    std::memcpy(&y0, ys, sizeof y0);
    std::memcpy(&x1, xs + L, sizeof x1);
    std::memcpy(&y1, ys + L, sizeof y1);
    const CameraLanes<F, I> c0 = cameraLanes<F, I>(p, x0, y0), c1 = cameraLanes<F, I>(p, x1, y1);
    F ox, oy;
    moveByRelative<F, I>(p, c0, tableLanes<F, I>(p, c0.radius), ox, oy);
    std::memcpy(outX, &ox, sizeof ox);
    std::memcpy(outY, &oy, sizeof oy);
    moveByRelative<F, I>(p, c1, tableLanes<F, I>(p, c1.radius), ox, oy);
    std::memcpy(outX + L, &ox, sizeof ox);
    std::memcpy(outY + L, &oy, sizeof oy);
    if (anyLane(c0.plain | c1.plain)) warpFlaggedExactly<F, I>(p, x0, y0, x1, y1, c0.plain, c1.plain, outX, outY, m);
}

template <typename F, typename I, bool Table>
KINOVA_ALWAYS_INLINE void warpStep(const PreparedShock& p, const float* xs, const float* ys, float* outX, float* outY,
                                   int m)
{
    if (Table)
        warpTablePair<F, I>(p, xs, ys, outX, outY, m);
    else
        warpPair<F, I>(p, xs, ys, outX, outY, m);
}

template <typename F, typename I, bool Table>
KINOVA_ALWAYS_INLINE void warpBatch(const PreparedShock& p, const float* xs, const float* ys, float* outX, float* outY,
                                    int n)
{
    constexpr int P = 2 * static_cast<int>(sizeof(F) / sizeof(float));
    int i = 0;
    for (; i + P <= n; i += P) warpStep<F, I, Table>(p, xs + i, ys + i, outX + i, outY + i, P);
    if (i == n) return;
    // The last points padded to a whole pair.
    const size_t m = static_cast<size_t>(n - i);
    float x[P] = {}, y[P] = {}, ox[P], oy[P];
    std::memcpy(x, xs + i, m * sizeof(float));
    std::memcpy(y, ys + i, m * sizeof(float));
    warpStep<F, I, Table>(p, x, y, ox, oy, static_cast<int>(m));
    std::memcpy(outX + i, ox, m * sizeof(float));
    std::memcpy(outY + i, oy, m * sizeof(float));
}

void warpNarrow(const PreparedShock& p, const float* xs, const float* ys, float* outX, float* outY, int n)
{
    if (p.intervals > 0)
        warpBatch<Float4, Int4, true>(p, xs, ys, outX, outY, n);
    else
        warpBatch<Float4, Int4, false>(p, xs, ys, outX, outY, n);
}

#if KINOVA_WIDE_REGISTERS
// The same lane operations built for wide registers with fused multiply-adds, two vectors of eight points
// per step. The fused roundings make its last bits differ from the four-lane loop's; both keep the stated
// bound. Flattened: the eight-lane helpers built for these registers can only be inlined here, not into the
// generic templates between.
__attribute__((target("avx2,fma"), flatten)) void warpWide(const PreparedShock& p, const float* xs, const float* ys,
                                                           float* outX, float* outY, int n)
{
    if (p.intervals > 0)
        warpBatch<Float8, Int8, true>(p, xs, ys, outX, outY, n);
    else
        warpBatch<Float8, Int8, false>(p, xs, ys, outX, outY, n);
}
#else
void warpWide(const PreparedShock& p, const float* xs, const float* ys, float* outX, float* outY, int n)
{
    warpNarrow(p, xs, ys, outX, outY, n);
}
#endif

// Every packet's lane reach keeps its arguments inside what the lane functions take: sines of at most
// 64 and exponentials of at least -86.
bool fastPathFits(const PreparedShock& p)
{
    for (int j = 0; j < p.packets; ++j)
        if (!(p.laneReach[j] <= 1e3f && std::fabs(p.laneReach[j] * p.sineRate[j]) <= 64.0f &&
              p.laneReach[j] * p.laneReach[j] * p.inverseWidth2[j] <= 86.0f))
            return false;
    return true;
}

}  // namespace

void shockWarpPoints(const PreparedShock& p, const float* xs, const float* ys, float* outX, float* outY, int n,
                     ShockMath math)
{
    if (n <= 0) return;
    if (!p.active) {
        if (outX != xs) std::memmove(outX, xs, static_cast<size_t>(n) * sizeof(float));
        if (outY != ys) std::memmove(outY, ys, static_cast<size_t>(n) * sizeof(float));
        return;
    }
    if (math == ShockMath::exact || (p.intervals == 0 && !fastPathFits(p))) {
        for (int i = 0; i < n; ++i) {
            const ShockPoint q = shockWarp(xs[i], ys[i], p);
            outX[i] = q.x;
            outY[i] = q.y;
        }
        return;
    }
    if (wideWithFusedMultiplyAdd())
        warpWide(p, xs, ys, outX, outY, n);
    else
        warpNarrow(p, xs, ys, outX, outY, n);
}

}  // namespace kinova::fx
