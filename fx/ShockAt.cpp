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

// Durations an impact may take (s): shorter reads as a glitch, longer than any clip needs.
constexpr double kShortestImpact = 0.08, kLongestImpact = 10.0;
// A wave ring is 22 % of the reach wide, between 12 % and 34 % of the frame height.
constexpr double kRingShare = 0.22, kNarrowestRing = 0.12, kWidestRing = 0.34;
// The waves' displacement saturates at 18 % of the frame height; 100 % wave and force give 6 %.
constexpr double kWaveCeiling = 0.18, kWaveAtFullStrength = 0.06;
// The shockwave and shake reach full strength within 2.5 % of the impact, 25 ms at most.
constexpr double kRiseShare = 0.025, kLongestRise = 0.025;
// The waves fade over the last 20 % of their duration; a packet dies out from 80 % of its crossing,
// over 45 % more.
constexpr double kWaveFadeFrom = 0.8, kWaveFadeOver = 0.2, kPacketFadeFrom = 0.8, kPacketFadeOver = 0.45;

// The camera hit: a shake of 2 % of the width, 3.2 % of the height and 0.018 rad, a 10 % zoom, decaying
// as (1 - u)^1.35 and gone over the last 20 % of the impact; it swings at 5.5 Hz, slowing to 4.3 Hz.
constexpr double kHitShakeX = 0.02, kHitShakeY = 0.032, kHitRotation = 0.018, kHitZoom = 0.1;
constexpr double kHitDecay = 1.35, kHitFadeFrom = 0.8, kHitFadeOver = 0.2;
constexpr double kShakeHz = 5.5, kShakeSlowdownHz = 1.2;
// The vertical swing and the roll turn at their own rates so the shake never traces a line.
constexpr double kVerticalPhase = 0.91, kRollPhase = 0.73;

// The finer tremor (amplitudes in frame units, angular frequencies in rad/s): quick and small within
// the hit, slower and wider when it rings on in a tail.
struct Tremor {
    double ampX, freqX, ampY, freqY;
};
constexpr Tremor kTremorInHit{0.004, 113.0, 0.005, 157.0};
constexpr Tremor kTremorInTail{0.007, 65.0, 0.009, 83.0};
constexpr double kTailDecay = 1.1, kTailFadeFrom = 0.85, kTailFadeOver = 0.15;
constexpr double kTremorZoom = 0.015, kTremorRotation = 0.004, kTremorRollFreq = 97.0;

}  // namespace

ShockTap shockAt(double time, double impactTime, double endX, double endY, int projectWidth, int projectHeight,
                 const Shock& shock)
{
    ShockTap s;
    const double tau = time - impactTime;
    const double dur = clampTo(shock.shockDuration, kShortestImpact, kLongestImpact);
    const double waveDur =
        shock.shockWaveDuration > 0.0 ? clampTo(shock.shockWaveDuration, kShortestImpact, kLongestImpact) : dur;
    const double tail = clampTo(shock.shockTail, 0.0, 5.0);
    const double force = clampTo(shock.shockForce / 100.0, 0.0, 2.0);
    if (tau <= 0.0 || !shock.shockEnabled || force == 0.0 || tau >= std::max(waveDur, dur + tail)) return s;

    // Geometry.
    const double w = std::max(projectWidth, 1), h = std::max(projectHeight, 1);
    const double aspect = w / h;
    const bool onBlock = shock.shockTarget == kShockOnObject;
    const double cx = (onBlock ? 0.5 : endX) + shock.shockX / w;
    const double cy = (onBlock ? 0.5 : endY) + shock.shockY / h;
    // Reach: distance to the farthest corner, at least half a height.
    const double reach = std::max(std::hypot(std::max(std::fabs(cx), std::fabs(1.0 - cx)) * aspect,
                                             std::max(std::fabs(cy), std::fabs(1.0 - cy))),
                                  0.5);
    const double width = clampTo(kRingShare * reach, kNarrowestRing, kWidestRing);

    // Waves: the main amplitude saturates at the ceiling.
    const double amplitude = kWaveCeiling * std::tanh(force * clampTo(shock.shockWave / 100.0, 0.0, 2.0) *
                                                      kWaveAtFullStrength / kWaveCeiling);
    // Speeds below a quarter run at half speed (the square root of a quarter); at most 3.
    const double speed = shock.shockSpeed < 0.25 ? 0.5 : std::sqrt(std::min(shock.shockSpeed, 3.0));
    const double travel = 0.5 * waveDur / speed;  // seconds for the front to reach the far corner
    const double rise = std::min(kRiseShare * dur, kLongestRise);
    const double fade = 1.0 - smootherstep(clamp01((std::min(tau / waveDur, 1.0) - kWaveFadeFrom) / kWaveFadeOver));
    double fronts[5] = {}, waves[5] = {};
    for (int j = 0; j < 5; ++j) {
        const double life = tau - kPacketDelay[j] * waveDur;
        if (life <= 0.0) continue;
        fronts[j] = reach * life / travel;
        waves[j] = fade * (1.0 - smootherstep(clamp01((life / travel - kPacketFadeFrom) / kPacketFadeOver))) *
                   smootherstep(clamp01(life / rise)) * amplitude * kPacketWeight[j];
    }

    // Camera: a hit that decays over the impact duration, and a finer tremor that may outlast it.
    const double u = clamp01(tau / dur);
    const double camera = force * clampTo(shock.shockCamera / 100.0, 0.0, 2.0);
    const double tremor = camera * clampTo(shock.shockTremor / 100.0, 0.0, 2.0);
    const double attack = smootherstep(clamp01(tau / rise));
    const double hit =
        (1.0 - smootherstep(clamp01((u - kHitFadeFrom) / kHitFadeOver))) * std::pow(1.0 - u, kHitDecay) * attack;
    const bool hasTail = shock.shockTail > 0.0;
    double shiver = hit;
    Tremor t = kTremorInHit;
    if (hasTail) {
        const double ut = clamp01(tau / (dur + tail));
        shiver = std::pow(1.0 - ut, kTailDecay) * attack *
                 (1.0 - smootherstep(clamp01((ut - kTailFadeFrom) / kTailFadeOver)));
        t = kTremorInTail;
    }
    const double phase = tau * 2.0 * kPi * (kShakeHz - kShakeSlowdownHz * u);  // the shake slows down as it settles
    const double shakeX =
        kHitShakeX * camera * hit * std::sin(phase) + t.ampX * tremor * shiver * std::sin(t.freqX * tau);
    const double shakeY = kHitShakeY * camera * hit * std::cos(kVerticalPhase * phase) +
                          t.ampY * tremor * shiver * std::sin(t.freqY * tau);
    double zoom = 1.0 + kHitZoom * camera * hit;
    if (hasTail) zoom += kTremorZoom * tremor * shiver;
    const double rotation = kHitRotation * camera * hit * std::sin(kRollPhase * phase) +
                            kTremorRotation * tremor * shiver * std::sin(kTremorRollFreq * tau);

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
