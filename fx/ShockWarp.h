#pragma once
// The shockwave displacement of one normalised coordinate (float32), plain and with per-tap constants hoisted.

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "fx/ShockTap.h"

namespace kinova::fx {

namespace detail {

// A packet with its width folded into two factors: five radians of sine per width, and the Gaussian's
// 1 / width^2. Every caller goes through here, so a per-tap precomputation gives the same bits.
inline float packetScaled(float band, float amplitude, float sineRate, float inverseWidth2)
{
    return amplitude * std::sin(band * sineRate) * std::exp(-(band * band) * inverseWidth2);
}

inline float sineRate(float width) { return 5.0f / width; }
inline float inverseSquare(float width) { return 1.0f / (width * width); }

}  // namespace detail

// One damped sine ring centred on the front: the coordinate is pushed out or pulled in near it,
// amplitude * sin(band * 5 / width) * exp(-band^2 / width^2) with band = radius - front.
inline float shockPacket(float radius, float front, float amplitude, float width)
{
    return detail::packetScaled(radius - front, amplitude, detail::sineRate(width), detail::inverseSquare(width));
}

namespace detail {

// The replicas are narrower rings than the main wave.
constexpr float kReplicaWidth[5] = {1.0f, 0.78f, 0.72f, 0.68f, 0.64f};

// Pull toward or push away from the centre by the summed packets; never beyond [0.25, 1.75].
inline ShockPoint shockRadialMove(const ShockTap& s, float inverseAspect, float a, float b, float radius,
                                  float displacement)
{
    const float relative = displacement / (radius + 0.65f * s.width);
    const float factor = 1.0f - std::min(0.75f, std::max(-0.75f, relative));
    return ShockPoint{s.centerX + a * factor * inverseAspect, s.centerY + b * factor};
}

inline float inverse(float v) { return 1.0f / v; }

}  // namespace detail

// Moves (x, y) into the shaken, rolled and zoomed camera frame around the impact centre, then along
// its radius by the five ring packets. An inactive record leaves the point where it is.
inline ShockPoint shockWarp(float x, float y, const ShockTap& s)
{
    if (s.active < 0.5f) return ShockPoint{x, y};
    const float px = (x - s.centerX) * s.aspect - s.shakeX;
    const float py = y - s.centerY - s.shakeY;
    const float cs = std::cos(s.rotation), sn = std::sin(s.rotation);
    const float inverseZoom = detail::inverse(s.zoom);
    const float a = (cs * px + sn * py) * inverseZoom;
    const float b = (-sn * px + cs * py) * inverseZoom;
    const float radius = std::sqrt(a * a + b * b);
    const float displacement = shockPacket(radius, s.front, s.wave, detail::kReplicaWidth[0] * s.width) +
                               shockPacket(radius, s.front2, s.wave2, detail::kReplicaWidth[1] * s.width) +
                               shockPacket(radius, s.front3, s.wave3, detail::kReplicaWidth[2] * s.width) +
                               shockPacket(radius, s.front4, s.wave4, detail::kReplicaWidth[3] * s.width) +
                               shockPacket(radius, s.front5, s.wave5, detail::kReplicaWidth[4] * s.width);
    return detail::shockRadialMove(s, detail::inverse(s.aspect), a, b, radius, displacement);
}

// A ShockTap with its per-tap constants computed once: the roll's cosine and sine, the packet widths,
// and only the packets that can move anything. Warping with it gives bit for bit the plain result.
struct PreparedShock {
    ShockTap tap;
    bool active = false;
    float cs = 1.0f;
    float sn = 0.0f;
    float inverseZoom = 1.0f;
    float inverseAspect = 1.0f;
    int packets = 0;
    float front[5] = {};
    float wave[5] = {};
    float sineRate[5] = {};
    float inverseWidth2[5] = {};
    // Beyond this distance from its front a packet's exponential is exactly 0 in float32 and its sine
    // finite, so it adds nothing; infinite when that cannot be guaranteed.
    float reach[5] = {};
    // Beyond this distance (never more than `reach`) a packet moves no warped coordinate by more than
    // 2^-30: the batch warp's fast lanes skip it there.
    float laneReach[5] = {};
    // The summed packets over (radius + 0.65 width) as a function of the radius, cubic on each of
    // `intervals` steps of `step` from radius 0 (0: no table, the packets are evaluated). step has at most
    // 11 significant bits, so that radius - i * step is exact in float; the interval past the last holds
    // zeros. Within its step the cubic c0 + s (c1 + s (c2 + s c3)), s = radius - i * step, is the Hermite
    // interpolant of the values and slopes at the interval's ends; it moves no warped coordinate by more
    // than tableBound image heights against the C library's packets (see prepareShock).
    // Written once per frame into storage the caller keeps (a table of many steps would not fit the stacks
    // hosts render on), 4 (intervals + 1) floats of it: at most kTableFloats.
    static constexpr int kTableIntervals = 4096;
    static constexpr std::size_t kTableFloats = 4 * (static_cast<std::size_t>(kTableIntervals) + 1);
    int intervals = 0;
    float step = 0.0f;
    float inverseStep = 0.0f;
    float tableBound = 0.0f;
    // The intervals [firstLive, lastLive] hold the only coefficients that are not +0: a point outside them
    // moves by +0 exactly, without reading the table.
    int firstLive = 0;
    int lastLive = -1;
    const float* table = nullptr;
};

// The floats of storage the prepared record's table holds (0 without one).
inline std::size_t tableFloats(const PreparedShock& p)
{
    return p.intervals > 0 ? 4 * (static_cast<std::size_t>(p.intervals) + 1) : 0;
}

// The tap's constants, with the table written into `tableStorage` (room for `capacity` floats) when it fits
// there; without room the packets are evaluated. The record points into the storage, which must outlive
// it and is left alone beyond tableFloats of the result.
PreparedShock prepareShock(const ShockTap& s, float* tableStorage = nullptr, std::size_t capacity = 0);

// Radii beyond this fall back to the plain warp, so that every skipped packet provably adds zero.
constexpr float kPreparedRadiusLimit = 1e30f;

inline ShockPoint shockWarp(float x, float y, const PreparedShock& p)
{
    if (!p.active) return ShockPoint{x, y};
    const ShockTap& s = p.tap;
    const float px = (x - s.centerX) * s.aspect - s.shakeX;
    const float py = y - s.centerY - s.shakeY;
    const float a = (p.cs * px + p.sn * py) * p.inverseZoom;
    const float b = (-p.sn * px + p.cs * py) * p.inverseZoom;
    const float radius = std::sqrt(a * a + b * b);
    if (!(radius <= kPreparedRadiusLimit)) return shockWarp(x, y, s);
    // Adding a packet that is exactly zero changes the sum at most in the sign of a zero total,
    // which leaves the factor at exactly 1 either way.
    float displacement = 0.0f;
    for (int j = 0; j < p.packets; ++j) {
        const float band = radius - p.front[j];
        if (std::fabs(band) > p.reach[j]) continue;
        displacement += detail::packetScaled(band, p.wave[j], p.sineRate[j], p.inverseWidth2[j]);
    }
    return detail::shockRadialMove(s, p.inverseAspect, a, b, radius, displacement);
}

// How a batch of points is warped: exact calls shockWarp per point (the C library's sine and exponential);
// fast, eight or four points at a time, reads the summed packets from the prepared table where there is
// one (moving no warped coordinate by more than tableBound), and otherwise evaluates the sines and
// exponentials from polynomials, leaving out packets where they move no coordinate by more than 2^-30
// (laneReach), off the exact path by float rounding only (tests/fx/ShockWarpTest.cpp states and checks
// the bounds).
enum class ShockMath : int { fast = 0, exact = 1 };

// Warps the n points (xs[i], ys[i]) into (outX[i], outY[i]); the outputs may be the inputs. Points the
// fast path cannot take (radii beyond kPreparedRadiusLimit, packets without a finite reach) take the
// exact path.
void shockWarpPoints(const PreparedShock& p, const float* xs, const float* ys, float* outX, float* outY, int n,
                     ShockMath math = ShockMath::fast);

}  // namespace kinova::fx
