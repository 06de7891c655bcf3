/*
 * Moves the block from its start pose to END. baseEntrance gets a progress value from the cartoon
 * remap, a plain easing or the spring, and poseAlong turns it into position, scale and angle.
 * entrance puts the recoil in front by shortening the main arrival by the recoil's length, so the
 * block still arrives at the same time. It samples the main motion's first instants to make the
 * recoil flow into it. Everything is computed from the arguments, so frames can be asked for in
 * any order.
 */
#include "engine/Entrance.h"

#include <algorithm>

#include "engine/Easing.h"
#include "engine/Enumerations.h"
#include "engine/MotionMath.h"
#include "engine/Spring.h"

namespace kinova {

namespace {

// The cartoon car: a slow start, a straight run and a braking end, joined with slope 1.
double cartoonRemap(double e)
{
    // The pieces meet at 0.06 and 0.74, and the last one stops at 0.84 with slope 0; baseEntrance
    // divides by that 0.84 to finish at 1.
    if (e < 0.12) {
        const double y = e / 0.12;
        return 0.12 * (y * y * y - 0.5 * y * y * y * y);
    }
    if (e <= 0.8) return e - 0.06;
    const double v = (e - 0.8) / 0.2;
    return 0.74 + 0.2 * (v - v * v * v + 0.5 * v * v * v * v);
}

State poseAlong(double p, double s, const Controls& c)
{
    State st;
    st.x = c.startPoint.x + (c.endPoint.x - c.startPoint.x) * p;
    st.y = c.startPoint.y + (c.endPoint.y - c.startPoint.y) * p;
    st.angle = c.startAngle + (c.endAngle - c.startAngle) * p;
    // Progress may lie outside 0..1 and extrapolates, so the floor keeps the scale positive.
    st.scale = std::max(c.startScale + (c.endScale - c.startScale) * s, 0.0001);
    st.progress = p;
    st.opacity = 1.0;
    return st;
}

bool fadesIn(const Controls& c) { return c.fade && c.usage != kUsageMove; }

}  // namespace

State startPose(const Controls& c)
{
    State st;
    st.x = c.startPoint.x;
    st.y = c.startPoint.y;
    st.scale = c.startScale;
    st.angle = c.startAngle;
    return st;
}

State baseEntrance(double t, const MotionTiming& timing, const Controls& c)
{
    const double T = timing.arrival;
    const int k = timing.approach;
    const int curve = c.easeCurve;
    // Curve 5 overshoots, 6 oscillates and the bounce falls back, which would make the opacity
    // waver, so the fade uses curve 0 for them.
    const int fadeCurve = curve < 5 ? curve : 0;
    // The arrival must be above zero, as it divides here.
    double e = std::clamp(t / T, 0.0, 1.0);

    double p = 0.0;
    double q = 0.0;
    if (c.cartoonStyle && !c.manual) {
        e = cartoonRemap(e);
        p = q = e / 0.84;
    } else if (k < 3) {
        p = easeIn(curve, e);
        q = easeIn(fadeCurve, e);
    } else {
        const double d = poseDistance(startPose(c), c);
        // Gets t itself and not the clamped e, since a spring goes on moving after the arrival.
        p = characterProgress(k, curve, c.presetStyle, c.settleFixed, t, T, timing.peakTime, timing.settle, 1.0, d,
                              c.approachBlend, c.reboundStrength);
        // A milder twin drives the fade; it is only read while the fade runs.
        if (fadesIn(c) && !c.manual && t < T) {
            q = characterProgress(k, fadeCurve, c.presetStyle, c.settleFixed, t, T, timing.peakTime, timing.settle,
                                  0.35, d, c.approachBlend, c.reboundStrength);
        }
    }

    const double A = c.manual ? c.progress : p;
    State st = poseAlong(A, A, c);
    // The scale floor would leave a speck visible at a zero start scale, so it is hidden until
    // progress turns positive.
    if (c.presetStyle == kStyleImpact && !c.manual && c.startScale <= 0.0 && p <= 0.0) st.opacity = 0.0;
    // Comes after the impact rule and overrides it when fading. From the arrival on, the spring
    // kinds have no q computed, hence the fixed 1.
    if (fadesIn(c) && !c.manual) st.opacity = (t >= T && k > 2) ? 1.0 : std::clamp(q, 0.0, 1.0);
    return st;
}

double recoilDuration(const MotionTiming& timing, const Controls& c)
{
    if (!c.anticipation || c.anticipationAmount <= 0.0 || c.manual) return 0.0;
    // An arrival of 0.65 with a duration of 0.12 gives 0.12; an arrival of 0.2 gives 0.07.
    return std::min(c.anticipationDuration, 0.35 * timing.arrival);
}

State entrance(double t, const MotionTiming& timing, const Controls& c)
{
    if (!c.anticipation || c.anticipationAmount <= 0.0 || c.manual) return baseEntrance(t, timing, c);

    const double r = recoilDuration(timing, c);
    MotionTiming main = timing;
    main.arrival = timing.arrival - r;

    if (t >= r) {
        State st = baseEntrance(t - r, main, c);
        if (fadesIn(c)) st.opacity = 1.0;  // the fade-in happened during the recoil
        return st;
    }

    // Start velocity and acceleration of the main motion, by one-sided differences.
    const double h = std::min((timing.arrival - r) * 0.001, 0.00001);
    const State s0 = baseEntrance(0.0, main, c);
    const double p0 = s0.progress;
    const double p1 = baseEntrance(h, main, c).progress;
    const double p2 = baseEntrance(2.0 * h, main, c).progress;
    const double pv = (-3.0 * p0 + 4.0 * p1 - p2) / (2.0 * h);
    const double pa = (p0 - 2.0 * p1 + p2) / (h * h);

    // A backward swing of 0.22 x amount at mid-recoil, plus the terms that join the main motion
    // at s = 1 in value, velocity and acceleration.
    const double s = std::clamp(t / r, 0.0, 1.0);
    const double s3 = s * s * s;
    const double s4 = s3 * s;
    const double s5 = s4 * s;
    const double u = 1.0 - s;
    // The factor 64 makes the swing's bump exactly 1 at s = 0.5. Every term starts with s cubed,
    // so the recoil begins at rest; the factors r and r * r convert the per-second derivatives to
    // s.
    const double P = -0.22 * c.anticipationAmount * 64.0 * s3 * u * u * u + r * pv * (7.0 * s4 - 4.0 * s3 - 3.0 * s5) +
                     r * r * (pa / 2.0) * (s3 - 2.0 * s4 + s5);

    State st = poseAlong(P, P, c);
    // Without a fade, an impact start that is hidden stays hidden through the recoil.
    st.opacity = s0.opacity;
    // The fade takes the first half of the recoil, 0.06 s of 0.12 s.
    if (fadesIn(c)) st.opacity = smoothStep7(std::clamp(t / std::max(0.5 * r, 0.001), 0.0, 1.0));
    return st;
}

}  // namespace kinova
