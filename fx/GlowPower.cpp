#include "fx/GlowPower.h"

#include <cmath>
#include <cstring>

#include "fx/WideRegisters.h"

// The eight- and sixteen-lane forms are only ever inlined into code built for their registers: no call
// passes one.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace kinova::fx {
namespace {

using detail::Float4;
using detail::Int4;

using detail::Float8;
using detail::Int8;

// True when every lane of the mask is true.
[[maybe_unused]] KINOVA_ALWAYS_INLINE bool allLanes(Int4 m) { return (m[0] & m[1] & m[2] & m[3]) != 0; }
[[maybe_unused]] KINOVA_ALWAYS_INLINE bool allLanes(Int8 m)
{
    const Int8 all = m & detail::shuffleLanes<4, 5, 6, 7, 0, 1, 2, 3>(m, m);
    const Int8 pairs = all & detail::shuffleLanes<2, 3, 0, 1, 6, 7, 4, 5>(all, all);
    return (pairs[0] & pairs[1]) != 0;
}
#if KINOVA_WIDE_REGISTERS
[[maybe_unused]] KINOVA_ALWAYS_INLINE bool allLanes(detail::Int16 m)
{
    Int8 halves[2];
    std::memcpy(halves, &m, sizeof halves);
    return allLanes(halves[0] & halves[1]);
}
#endif

// The floats from `low` to `high` (both positive), as bit patterns: those of the floats in between, and
// of no other value (negative values, infinities or NaN), lie within [low, low + span] taken unsigned.
struct BitRange {
    uint32_t low = 0, span = 0;
};

inline BitRange bitRange(float low, float high)
{
    uint32_t a, b;
    std::memcpy(&a, &low, sizeof a);
    std::memcpy(&b, &high, sizeof b);
    return {a, b - a};
}

// Lanes within the range: one unsigned comparison, which compilers keep in vectors of any width.
template <typename F, typename I>
KINOVA_ALWAYS_INLINE I lanesWithin(F v, BitRange r)
{
    using U = typename detail::LaneType<uint32_t, static_cast<int>(sizeof(I) / sizeof(int32_t))>::type;
    return detail::sameBits<I>(detail::sameBits<U>(v) - r.low <= r.span);
}

template <typename F>
KINOVA_ALWAYS_INLINE F loadLanes(const float* p)
{
    F v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Whole groups of F's lanes from the start of `values`; returns how many values they hold. Groups within
// the tame range take the shortest steps, other groups of normal numbers (`Fused` or eight lanes and
// more) the steps without special values, the rest the full steps: all give the same bits. The values
// are first looked over once, so that when all are tame (as in most frames) no group asks again.
template <typename F, typename I, bool Fused>
KINOVA_ALWAYS_INLINE long long groupPowers(float* values, long long n, float y)
{
    constexpr int N = static_cast<int>(sizeof(F) / sizeof(float));
    const long long whole = n / N * N;
    const detail::TameRange t = detail::tameRange(y);
    const BitRange tame = bitRange(t.low, t.high), normal = bitRange(1.17549435e-38f, 3.40282347e38f);
    I within = I{} - 1;
    for (long long i = 0; i < whole; i += N) within &= lanesWithin<F, I>(loadLanes<F>(values + i), tame);
    if (allLanes(within)) {
        for (long long i = 0; i < whole; i += N) {
            const F p = detail::fastPowNormalLanes<F, I, Fused, true>(loadLanes<F>(values + i), y);
            std::memcpy(values + i, &p, sizeof p);
        }
        return whole;
    }
    for (long long i = 0; i < whole; i += N) {
        const F v = loadLanes<F>(values + i);
        F p;
        if (allLanes(lanesWithin<F, I>(v, tame)))
            p = detail::fastPowNormalLanes<F, I, Fused, true>(v, y);
        else if ((Fused || N >= 8) && allLanes(lanesWithin<F, I>(v, normal)))
            p = detail::fastPowNormalLanes<F, I, Fused>(v, y);
        else
            p = detail::fastPowLanes<F, I, Fused>(v, y);
        std::memcpy(values + i, &p, sizeof p);
    }
    return whole;
}

// The values left after the whole groups, padded with zeros into one group of F's lanes.
template <typename F, typename I, bool Fused>
KINOVA_ALWAYS_INLINE void lastPowers(float* values, long long n, float y)
{
    if (n <= 0) return;
    F v = {};
    std::memcpy(&v, values, static_cast<size_t>(n) * sizeof(float));
    const F p = detail::fastPowLanes<F, I, Fused>(v, y);
    std::memcpy(values, &p, static_cast<size_t>(n) * sizeof(float));
}

// Plain lanes: four at a time.
void plainPowers(float* values, long long n, float y)
{
    const long long done = groupPowers<Float4, Int4, false>(values, n, y);
    lastPowers<Float4, Int4, false>(values + done, n - done, y);
}

#if KINOVA_WIDE_REGISTERS
// The same IEEE operations per lane compiled for wider registers: the same bits as the plain lanes
// (no fused multiply-adds: the library builds with -ffp-contract=off).
__attribute__((target("avx2"))) void widePowers(float* values, long long n, float y)
{
    const long long done = groupPowers<Float8, Int8, false>(values, n, y);
    for (long long i = done; i < n; i += 4) lastPowers<Float4, Int4, false>(values + i, n - i < 4 ? n - i : 4, y);
}

// Wide registers with the polynomials fused: the same bound, other last bits. The last values take one
// padded step too, so that every value gets the same bits wherever it lies.
__attribute__((target("avx2,fma"))) void fusedPowers(float* values, long long n, float y)
{
    const long long done = groupPowers<Float8, Int8, true>(values, n, y);
    lastPowers<Float8, Int8, true>(values + done, n - done, y);
}

// Sixteen lanes with the fused steps of fusedPowers per lane: its bits.
__attribute__((target("avx512f,avx512dq,avx512bw,avx512vl,fma"))) void fused16Powers(float* values, long long n,
                                                                                     float y)
{
    const long long done = groupPowers<detail::Float16, detail::Int16, true>(values, n, y);
    lastPowers<detail::Float16, detail::Int16, true>(values + done, n - done, y);
}

#endif

}  // namespace

namespace detail {

bool powerLanesRun(PowerLanes lanes)
{
    switch (lanes) {
    case PowerLanes::plain: return true;
    case PowerLanes::wide: return wideRegisters();
    case PowerLanes::fused: return wideWithFusedMultiplyAdd();
    case PowerLanes::fused16: return sixteenLaneRegisters();
    }
    return false;
}

void fastPowersOn(PowerLanes lanes, float* values, long long n, float y)
{
    if (n <= 0) return;
    switch (lanes) {
#if KINOVA_WIDE_REGISTERS
    case PowerLanes::fused16: fused16Powers(values, n, y); return;
    case PowerLanes::fused: fusedPowers(values, n, y); return;
    case PowerLanes::wide: widePowers(values, n, y); return;
#else
    case PowerLanes::fused16:
    case PowerLanes::fused:
    case PowerLanes::wide:
#endif
    case PowerLanes::plain: plainPowers(values, n, y); return;
    }
}

}  // namespace detail

void glowPowers(float* values, long long n, float y, GlowPower power)
{
    if (n <= 0) return;
    if (power == GlowPower::exact || !detail::fastPowerExponent(y)) {
        for (long long i = 0; i < n; ++i) values[i] = std::pow(values[i], y);
        return;
    }
#if KINOVA_WIDE_REGISTERS
    if (sixteenLaneRegisters()) {
        fused16Powers(values, n, y);
        return;
    }
    if (wideWithFusedMultiplyAdd()) {
        fusedPowers(values, n, y);
        return;
    }
    if (wideRegisters()) {
        widePowers(values, n, y);
        return;
    }
#endif
    plainPowers(values, n, y);
}

}  // namespace kinova::fx
