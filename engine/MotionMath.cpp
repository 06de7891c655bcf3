/*
 * Measures how far apart two poses are as a single length, with position, scale and angle first
 * brought to height units.
 */
#include "engine/MotionMath.h"

#include <algorithm>
#include <cmath>

#include "engine/Pi.h"

namespace kinova {

double poseMetric(double dx, double dy, double dScale, double dAngle, const Controls& controls)
{
    const double angle = dAngle * 0.1 * kPi / 180.0;
    // Dividing by the END scale makes this a relative change; the floor keeps a zero scale from
    // dividing by zero.
    const double scale = dScale * 0.22 / std::max(controls.endScale, 0.01);
    const double x = dx * std::max(controls.aspect, 0.01);
    return std::sqrt(angle * angle + scale * scale + x * x + dy * dy);
}

double poseDistance(const State& from, const Controls& controls)
{
    return poseMetric(controls.endPoint.x - from.x, controls.endPoint.y - from.y, controls.endScale - from.scale,
                      controls.endAngle - from.angle, controls);
}

}  // namespace kinova
