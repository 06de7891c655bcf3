#pragma once
// Small numeric helpers shared by the engine and the renderer's soft body.

#include "engine/Controls.h"
#include "engine/State.h"

namespace kinova {

// x limited to [0, 1]; a NaN passes through unchanged.
inline double clamp01(double x)
{
    if (x < 0.0) return 0.0;
    if (x > 1.0) return 1.0;
    return x;
}

inline double smoothStep3(double x) { return x * x * (3.0 - 2.0 * x); }

// The 7th-degree step: zero first, second and third derivatives at both ends.
inline double smoothStep7(double x)
{
    const double x2 = x * x;
    return x2 * x2 * (35.0 + x * (-84.0 + x * (70.0 - 20.0 * x)));
}

// Length of a pose difference (x, y, scale, angle) in the travel metric of poseDistance:
// a 10-degree turn weighs like a 0.0175 height-unit move, a relative scale change of 1 like 0.22.
double poseMetric(double dx, double dy, double dScale, double dAngle, const Controls& controls);

// Travel from a pose to END in that metric.
double poseDistance(const State& from, const Controls& controls);

}  // namespace kinova
