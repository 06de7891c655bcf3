/*
 * Derives two times from the rebound of a spring approach: how long it takes to die out, and when
 * the continuous movement takes over from it. Both treat the rebound as a swing of arrival speed
 * times distance over the damped frequency, decaying exponentially, and solve for the moment it
 * reaches a chosen size.
 */
#include "engine/Settle.h"

#include <algorithm>
#include <cmath>

#include "engine/ApproachTable.h"
#include "engine/Easing.h"
#include "engine/Entrance.h"
#include "engine/Enumerations.h"
#include "engine/LoopShape.h"
#include "engine/MotionMath.h"
#include "engine/Spring.h"

namespace kinova {

double recommendedSettle(const Controls& c)
{
    if (c.approachKind <= kLastPlainApproach || c.approachBlend <= 0.0) return 0.0;
    double endVelocity = 0.0;
    unifiedApproach(c.approachKind, 1.0, c.easeCurve, c.presetStyle, 1.0, c.approachBlend, endVelocity);
    const double v = endVelocity / std::max(c.arrival, 0.001);
    const double distance = poseDistance(startPose(c), c);
    // The settle is what is being worked out, so a constant 20 is passed where liveHandoff passes
    // timing.settle.
    const SpringParameters sp =
        springDynamics(c.approachKind, c.presetStyle, c.peakTime, 20.0, v, distance, c.reboundStrength, false);
    const double amplitude = std::fabs(v) * distance / sp.omegaD;
    if (amplitude < 1e-8) return 0.0;
    // Time for the swing to fall to 0.00005, stretched by the final fade share theta.
    const double theta = approachTuning(c.approachKind, c.presetStyle).settleThreshold;
    // Solves amplitude x e^(-delta theta t) = 0.00005. An amplitude of 0.05 with delta theta = 5
    // gives ln(1000) / 5 = 1.38 s.
    const double settle = std::log(std::max(amplitude / 0.00005, 1.0)) / (sp.delta * theta);
    return std::clamp(settle, 0.08, 12.0);
}

double liveHandoff(const MotionTiming& timing, const Controls& c)
{
    const double T = timing.arrival;
    if (c.cartoonStyle) return 0.97 * T;
    if (timing.approach == 0) {
        switch (c.easeCurve) {
        case 0: return 0.82 * T;
        case 3: return 0.72 * T;
        case 1:
        case 2:
        case 4: return 0.94 * T;
        default: return 0.88 * T;
        }
    }
    if (c.approachBlend <= 0.0) return 0.92 * T;

    double endVelocity = 0.0;
    unifiedApproach(timing.approach, 1.0, c.easeCurve, c.presetStyle, 1.0, c.approachBlend, endVelocity);
    const double v = endVelocity / T;
    const double distance = poseDistance(startPose(c), c);
    const SpringParameters sp = springDynamics(timing.approach, c.presetStyle, timing.peakTime, timing.settle, v,
                                               distance, c.reboundStrength, c.settleFixed);

    const double L = loopAmplitude(c);
    // Time for the rebound to shrink to 2 L, or 0 if it is already smaller: from 0.08 with L =
    // 0.01 and delta = 4, ln(4) / 4 = 0.35 s.
    double tau = std::log(std::max(std::fabs(v) * distance / sp.omegaD / std::max(2.0 * L, 0.001), 1.0)) /
                 std::max(sp.delta, 1e-6);
    const double lo = std::max(std::min(1.15 * timing.peakTime, 0.25 * timing.settle), 0.0);
    tau = std::max(tau, lo);
    // Applied after the lower bound, so this upper limit wins when the two conflict.
    tau = std::min(tau, approachTuning(timing.approach, c.presetStyle).handoffShare * timing.settle);
    const double handoff = T + tau;

    // Eases from the 0.92 T used at zero blend to the full spring handoff, reached at 0.25, so the
    // time does not jump as the blend changes.
    if (c.approachBlend < 0.25) {
        const double a = 0.92 * T;
        return a + (handoff - a) * smoothStep7(4.0 * c.approachBlend);
    }
    return handoff;
}

}  // namespace kinova
