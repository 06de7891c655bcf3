/*
 * Turns shock settings and a time after the impact into the one record that the warp code
 * consumes. Settings are clamped first, then a centre and a reach are derived, and from these come
 * five expanding ring packets and a decaying camera shake. The reach scales both ring speed and
 * ring width, so the waves fit the frame's shape. Nothing is kept between calls, so taps can be
 * sampled in any order.
 */
#include "fx/ShockAt.h"

#include <algorithm>
#include <cmath>

#include "engine/Pi.h"

namespace kinova::fx {
namespace {

double clampTo(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }
double clamp01(double v) { return clampTo(v, 0.0, 1.0); }
// Expects v already in [0, 1], hence the clamp01 in each call; outside that range the polynomial
// leaves [0, 1].
double smootherstep(double v) { return v * v * v * (v * (6.0 * v - 15.0) + 10.0); }

// Packet j starts this many wave durations after the impact, with this share of the main amplitude:
// a big wave, then four ever smaller replicas.
constexpr double kPacketDelay[5] = {0.0, 0.18, 0.37, 0.57, 0.77};
constexpr double kPacketWeight[5] = {1.0, 0.48, 0.29, 0.16, 0.085};

}  // namespace

ShockTap shockAt(double time, double impactTime, double endX, double endY, int projectWidth, int projectHeight,
                 const Shock& shock) {
    ShockTap s;
    const double tau = time - impactTime;
    const double dur = clampTo(shock.shockDuration, 0.08, 10.0);
    const double waveDur = shock.shockWaveDuration > 0.0 ? clampTo(shock.shockWaveDuration, 0.08, 10.0) : dur;
    const double tail = clampTo(shock.shockTail, 0.0, 5.0);
    const double force = clampTo(shock.shockForce / 100.0, 0.0, 2.0);
    // The effect lasts as long as its longer half: duration 2.2 with tail 1 and no wave duration
    // of its own ends at 3.2 s.
    if (tau <= 0.0 || !shock.shockEnabled || force == 0.0 || tau >= std::max(waveDur, dur + tail)) return s;

    // Geometry.
    const double w = std::max(projectWidth, 1), h = std::max(projectHeight, 1);
    const double aspect = w / h;
    const bool onBlock = shock.shockTarget == 1;
    const double cx = (onBlock ? 0.5 : endX) + shock.shockX / w;
    const double cy = (onBlock ? 0.5 : endY) + shock.shockY / h;
    // Reach: distance to the farthest corner, at least half a height.
    const double reach = std::max(
        std::hypot(std::max(std::fabs(cx), std::fabs(1.0 - cx)) * aspect, std::max(std::fabs(cy), std::fabs(1.0 - cy))),
        0.5);
    // For a centred 1920x1080 impact the reach is about 1.02 heights, giving a width of about
    // 0.224.
    const double width = clampTo(0.22 * reach, 0.12, 0.34);

    // Waves: the main amplitude saturates at 0.18 heights.
    const double amplitude = 0.18 * std::tanh(force * clampTo(shock.shockWave / 100.0, 0.0, 2.0) * 0.06 / 0.18);
    // The floor meets the curve, since sqrt(0.25) is 0.5, and keeps zero or negative speeds out of
    // the root and the division below.
    const double speed = shock.shockSpeed < 0.25 ? 0.5 : std::sqrt(std::min(shock.shockSpeed, 3.0));
    const double travel = 0.5 * waveDur / speed;  // seconds for the front to reach the far corner
    const double rise = std::min(0.025 * dur, 0.025);
    const double fade = 1.0 - smootherstep(clamp01((std::min(tau / waveDur, 1.0) - 0.8) / 0.2));
    double fronts[5] = {}, waves[5] = {};
    for (int j = 0; j < 5; ++j) {
        const double life = tau - kPacketDelay[j] * waveDur;
        if (life <= 0.0) continue;
        fronts[j] = reach * life / travel;
        // Three envelopes multiply: the shared fade over the last fifth of waveDur, the packet's
        // own fade from 0.8 to 1.25 of its travel time, and a short rise that avoids a jump at its
        // start.
        waves[j] = fade * (1.0 - smootherstep(clamp01((life / travel - 0.8) / 0.45))) *
                   smootherstep(clamp01(life / rise)) * amplitude * kPacketWeight[j];
    }

    // Camera: a hit that decays over the impact duration, and a finer tremor that may outlast it.
    const double u = clamp01(tau / dur);
    const double camera = force * clampTo(shock.shockCamera / 100.0, 0.0, 2.0);
    const double tremor = camera * clampTo(shock.shockTremor / 100.0, 0.0, 2.0);
    const double attack = smootherstep(clamp01(tau / rise));
    // Reaches 0 at u = 1; the clamp on u keeps the base of the power from going negative, which
    // would give NaN.
    const double hit = (1.0 - smootherstep(clamp01((u - 0.8) / 0.2))) * std::pow(1.0 - u, 1.35) * attack;
    const bool hasTail = shock.shockTail > 0.0;
    double shiver = hit, ax = 0.004, fx = 113.0, ay = 0.005, fy = 157.0;
    if (hasTail) {
        const double u2 = clamp01(tau / (dur + tail));
        shiver = std::pow(1.0 - u2, 1.1) * attack * (1.0 - smootherstep(clamp01((u2 - 0.85) / 0.15)));
        ax = 0.007, fx = 65.0, ay = 0.009, fy = 83.0;
    }
    // Up to dur the momentary rate is 5.5 - 2.4 u turns per second, so 5.5 falls to 3.1; later the
    // phase no longer matters because hit is 0.
    const double phase = tau * 2.0 * kPi * (5.5 - 1.2 * u);  // the shake slows down as it settles
    const double shakeX = 0.02 * camera * hit * std::sin(phase) + ax * tremor * shiver * std::sin(fx * tau);
    const double shakeY = 0.032 * camera * hit * std::cos(0.91 * phase) + ay * tremor * shiver * std::sin(fy * tau);
    // No term is negative, so zoom stays at 1 or more and the warp can divide by it.
    double zoom = 1.0 + 0.1 * camera * hit;
    if (hasTail) zoom += 0.015 * tremor * shiver;
    const double rotation = 0.018 * camera * hit * std::sin(0.73 * phase) + 0.004 * tremor * shiver * std::sin(97.0 * tau);

    s.centerX = static_cast<float>(cx);
    s.centerY = static_cast<float>(cy);
    s.shakeX = static_cast<float>(shakeX);
    s.shakeY = static_cast<float>(shakeY);
    s.zoom = static_cast<float>(zoom);
    s.rotation = static_cast<float>(rotation);
    s.aspect = static_cast<float>(aspect);
    s.sourceSpace = onBlock ? 1.0f : 0.0f;
    s.width = static_cast<float>(width);
    float* packetFront[5] = {&s.front, &s.front2, &s.front3, &s.front4, &s.front5};
    float* packetWave[5] = {&s.wave, &s.wave2, &s.wave3, &s.wave4, &s.wave5};
    // Tested after rounding to float, with 1 as the resting zoom.
    bool moving = s.shakeX != 0.0f || s.shakeY != 0.0f || s.rotation != 0.0f || s.zoom != 1.0f;
    for (int j = 0; j < 5; ++j) {
        *packetFront[j] = static_cast<float>(fronts[j]);
        *packetWave[j] = static_cast<float>(waves[j]);
        moving = moving || *packetWave[j] != 0.0f;
    }
    s.active = moving ? 1.0f : 0.0f;
    return s;
}

}  // namespace kinova::fx
