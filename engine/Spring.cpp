#include "engine/Spring.h"

#include <algorithm>
#include <cmath>

#include "engine/ApproachTable.h"
#include "engine/Easing.h"
#include "engine/MotionMath.h"

namespace kinova {

SpringParameters springDynamics(int kind, int style, double peakTime, double window, double speed, double distance,
                                double rebound, bool fixed)
{
    const ApproachTuning tuning = approachTuning(kind, style);
    const double W = std::max(window, 1e-6);

    // A slow or short arrival carries little energy and stays near critical damping.
    const double e = std::fabs(speed) * distance;
    const double m = e / (e + 0.04);

    double zetaT = 0.98 + (tuning.dampingTarget - 0.98) * std::sqrt(std::min(rebound, 1.0));
    if (rebound > 1.0) zetaT = std::max(zetaT / (1.0 + 1.5 * (std::min(rebound, 2.0) - 1.0)), 0.035);
    const double zeta = 0.98 + (zetaT - 0.98) * m;

    const double s = std::sqrt(std::max(1.0 - zeta * zeta, 1e-8));
    const double peak = std::clamp(peakTime, W * 0.0001, W * 0.45);
    const double omega = std::hypot(std::atan(s / zeta) / (peak * s), e / 0.35);
    const double omegaD = omega * s;
    if (!fixed) return {omega, omega * zeta, omegaD};

    // A settle set by the user: decay so that the swing falls to 0.00005 within theta of it.
    const double delta = std::max(std::log(std::max(e / omegaD / 0.00005, 1.0)) / (W * tuning.settleThreshold), 0.001);
    return {std::hypot(omegaD, delta), delta, omegaD};
}

double characterProgress(int kind, int curve, int style, bool fixed, double t, double arrival, double peakTime,
                         double settle, double weight, double distance, double blend, double rebound)
{
    if (t <= 0.0) return 0.0;
    const double T = std::max(arrival, 1e-6);
    const double S = std::max(settle, 1e-6);
    if (t >= T + S) return 1.0;

    double endVelocity = 0.0;
    if (t <= T) return unifiedApproach(kind, t / T, curve, style, weight, blend, endVelocity);

    const double tau = t - T;
    double endAcceleration = 0.0;
    unifiedApproach(kind, 1.0, curve, style, weight, blend, endVelocity, &endAcceleration);
    const double v = endVelocity / T;
    const double a = endAcceleration / (T * T);
    if (tau >= S || std::fabs(v) < 1e-12) return 1.0;

    const SpringParameters sp = springDynamics(kind, style, peakTime, S, v, distance, rebound, fixed);
    const double theta = approachTuning(kind, style).settleThreshold;

    // The damped sine continues the arrival velocity; the quickly fading second term restores
    // the arrival acceleration, so the joint at T is continuous up to the acceleration.
    const double h = std::clamp(1.0 - tau / std::min(0.25 / sp.omega, 0.08 * S), 0.0, 1.0);
    const double x = (v / sp.omegaD) * std::exp(-sp.delta * tau) * std::sin(sp.omegaD * tau) +
                     h * h * h * tau * tau * (2.0 * sp.delta * v + a) / 2.0;

    const double q = std::min(tau / S, 1.0);
    const double g = q <= theta ? 1.0 : 1.0 - smoothStep7(std::clamp((q - theta) / (1.0 - theta), 0.0, 1.0));
    return 1.0 + x * g;
}

}  // namespace kinova
