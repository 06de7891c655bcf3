#pragma once
// Helpers shared by the engine tests: plans from presets and poses at times in seconds.

#include <cmath>

#include "PoseChecks.h"
#include "engine/Controls.h"
#include "engine/Evaluate.h"
#include "engine/State.h"
#include "engine/creative/Controls.h"
#include "engine/creative/PresetStyle.h"
#include "engine/creative/Resolve.h"

namespace kinova::test {

constexpr double kWidth = 1920.0;
constexpr double kHeight = 1080.0;

// Default creative controls with a built-in preset's style values applied.
inline creative::Controls presetControls(int index)
{
    creative::Controls c;
    creative::applyPresetStyle(c, index);
    return c;
}

inline creative::Plan planOf(const creative::Controls& c, double duration, double fps = 25.0)
{
    return creative::resolve(c, duration, fps, kWidth, kHeight);
}

// The pose t seconds into a clip of the given duration, as the renderer's time line gives it.
inline State poseAt(const Controls& k, double t, double duration, double fps = 25.0)
{
    return evaluate(t * fps, 0.0, duration * fps, fps, k);
}

// The same controls without soft body: the rigid pose the renderer caches.
inline Controls rigid(Controls k)
{
    k.deformation = false;
    k.gelContinuous = false;
    return k;
}

inline double length(const Strain& s) { return std::hypot(s.a, s.b); }

// Jumps of a function at a joint J: value across +-1e-9, velocity and acceleration from
// second-order one-sided differences of step h on each side.
struct JoinJumps {
    double value;
    double velocity;
    double acceleration;
    double velocityScale;      // larger one-sided velocity
    double accelerationScale;  // larger one-sided acceleration
};

template <class F>
JoinJumps joinJumps(F&& f, double J, double h)
{
    const double f0 = f(J);
    const double l1 = f(J - h), l2 = f(J - 2.0 * h), l3 = f(J - 3.0 * h);
    const double r1 = f(J + h), r2 = f(J + 2.0 * h), r3 = f(J + 3.0 * h);
    const double vl = (3.0 * f0 - 4.0 * l1 + l2) / (2.0 * h);
    const double vr = (-3.0 * f0 + 4.0 * r1 - r2) / (2.0 * h);
    const double al = (2.0 * f0 - 5.0 * l1 + 4.0 * l2 - l3) / (h * h);
    const double ar = (2.0 * f0 - 5.0 * r1 + 4.0 * r2 - r3) / (h * h);
    return {f(J + 1e-9) - f(J - 1e-9), vr - vl, ar - al, std::max(std::fabs(vl), std::fabs(vr)),
            std::max(std::fabs(al), std::fabs(ar))};
}

// How fast a channel moves near J: peak |velocity| and |acceleration| over J +- span, by coarse
// central differences of step span / 20.
struct MotionScale {
    double velocity;
    double acceleration;
};

template <class F>
MotionScale motionScale(F&& f, double J, double span)
{
    const double q = span / 20.0;
    MotionScale m{0.0, 0.0};
    double prev = f(J - span - q);
    double here = f(J - span);
    for (int i = -20; i <= 20; ++i) {
        const double next = f(J + (i + 1) * q);
        m.velocity = std::max(m.velocity, std::fabs(next - prev) / (2.0 * q));
        m.acceleration = std::max(m.acceleration, std::fabs(next - 2.0 * here + prev) / (q * q));
        prev = here;
        here = next;
    }
    return m;
}

// Expects value, velocity and acceleration continuous at J: jumps within 1e-4 of the local peak
// velocity and 1e-3 of the local peak acceleration (span around J), plus an absolute floor on
// the velocity (100 times it on the acceleration). The step h must be small against the time
// scale of the motion: the truncation error grows with h^2.
template <class F>
void expectSmoothJoin(F&& f, double J, double floor, double span, double h = 5e-5)
{
    const JoinJumps j = joinJumps(f, J, h);
    const MotionScale m = motionScale(f, J, span);
    EXPECT_LE(std::fabs(j.value), 3e-9 * (1.0 + m.velocity) + 1e-12) << "value jumps at " << J;
    EXPECT_LE(std::fabs(j.velocity), floor + 1e-4 * m.velocity) << "velocity jumps at " << J;
    EXPECT_LE(std::fabs(j.acceleration), 100.0 * floor + 1e-3 * m.acceleration) << "acceleration jumps at " << J;
}

}  // namespace kinova::test
