#include "engine/ExitPhase.h"

#include <algorithm>
#include <cmath>

#include "engine/Enumerations.h"
#include "engine/LoopContext.h"
#include "engine/MotionMath.h"
#include "engine/Pi.h"
#include "engine/RigidPose.h"

namespace kinova {

namespace {

// The largest stretch the soft body can give the block, for the frame-leaving distance.
constexpr double kSoftStretch = 2.45960311115695;
constexpr double kCartoonStretch = 3.4903429574618414;

struct Target {
    double x, y, scale, angle;
};

struct Extents {
    double hx, hy;  // half extents of the block in height units
};

// Half sides of the upright box around the turned, stretched block. With endScale 1, aspect 2 and
// no deformation, angle 0 gives 1.0 by 0.5 and 90 degrees gives 0.5 by 1.0.
Extents blockExtents(const Controls& c, double a)
{
    const double S = c.endScale;
    const double A0 = c.endAngle * kPi / 180.0;
    double H = 1.0;
    double e = 0.0;
    if (c.deformation) {
        H = c.cartoonStyle ? kCartoonStretch : kSoftStretch;
        if (c.cartoonStyle) e = 0.16 * S * (H + 1.0);
    }
    const double sn = std::fabs(std::sin(A0));
    const double cs = std::fabs(std::cos(A0));
    return {e + H * S * (sn + a * cs) / 2.0, e + H * S * (cs + a * sn) / 2.0};
}

// Travel along d (height units) after which the block has left the frame.
double frameLeavingDistance(const Controls& c, double dx, double dy, double a, const Extents& ext)
{
    const double ex = c.endPoint.x;
    const double ey = c.endPoint.y;
    // Clearing one edge is enough, so the nearest crossing wins. A direction component near 0
    // never reaches its edges and would divide by almost 0, so it is skipped. From the centre with
    // aspect 1, dx 1 and hx 0.5, L is 1.0 and the result 1.15.
    double L = 1e9;
    if (dx > 1e-8) L = std::min(((1.0 - ex) * a + ext.hx) / dx, 1e9);
    if (dx < -1e-8) L = std::min(L, (-ex * a - ext.hx) / dx);
    if (dy > 1e-8) L = std::min(L, (ext.hy + 1.0 - ey) / dy);
    if (dy < -1e-8) L = std::min(L, (-ext.hy - ey) / dy);
    // The floor covers an END that already lies outside the frame, where L is negative.
    return std::max(L + 0.15, 0.15);
}

// Reference motion at the exit start: value, velocity and acceleration, once per call.
void prepareExit(PoseContext& ctx)
{
    const double xs = ctx.exitStart;
    const double h = std::min(ctx.exitDuration * 0.001, 0.0001);
    // These samples must come from preExitPose: rigidPose hands times from xs onward to exitPose,
    // which would call back here without end because exitReady is still false.
    const State r0 = preExitPose(ctx, xs - h);
    const State r1 = preExitPose(ctx, xs);
    const State r2 = preExitPose(ctx, xs + h);
    const Channels v0{r0.x, r0.y, r0.scale, r0.angle};
    const Channels v1{r1.x, r1.y, r1.scale, r1.angle};
    const Channels v2{r2.x, r2.y, r2.scale, r2.angle};
    for (int i = 0; i < 4; ++i) {
        ctx.exitValue[i] = v1[i];
        // Central differences around xs, in units per second and per second squared, as H1 and H2
        // in exitPose expect.
        ctx.exitVelocity[i] = (v2[i] - v0[i]) / (2.0 * h);
        ctx.exitAcceleration[i] = (v2[i] - 2.0 * v1[i] + v0[i]) / (h * h);
    }
    ctx.exitOpacity = r1.opacity;
    ctx.exitReady = true;
}

// Unit direction of travel in height units.
struct Direction {
    double x, y;
};

// The exit leaves along the entrance's last approach (from the second handle on a path); with no
// approach to follow, sideways for the cartoon car and downwards otherwise.
Direction arrivalDirection(const Controls& c, double aspect)
{
    const Point origin = c.pathEnabled ? c.curveHandle2 : c.startPoint;
    const double dx = aspect * (c.endPoint.x - origin.x);
    const double dy = c.endPoint.y - origin.y;
    const double length = std::hypot(dx, dy);
    if (length <= 1e-9) return c.cartoonStyle ? Direction{1.0, 0.0} : Direction{0.0, -1.0};
    return {dx / length, dy / length};
}

// Where the exit takes the block, by gesture family; a reverse exit goes back to START.
Target exitTarget(const Controls& c, Direction& d, double aspect)
{
    if (c.reverseExit) return {c.startPoint.x, c.startPoint.y, c.startScale, c.startAngle};

    const double gesture = std::clamp(c.amplitude, 0.0, 4.0);
    const double endScale = c.endScale;
    const double endAngle = c.endAngle;
    // A size the block shrinks to when it vanishes rather than fades: small, never zero.
    constexpr double kVanished = 0.0001;
    const Extents ext = blockExtents(c, aspect);
    const double leaveFrame = frameLeavingDistance(c, d.x, d.y, aspect, ext);
    const auto along = [&](double travel, double scale, double angle) {
        return Target{c.endPoint.x + travel * d.x / aspect, c.endPoint.y + travel * d.y, scale, angle};
    };
    const auto raised = [&](double up, double scale, double angle) {
        return Target{c.endPoint.x, c.endPoint.y + up, scale, angle};
    };
    switch (c.presetStyle) {
    case kStyleFadeUp:
    case kStyleFadeDown: return along(c.fade ? 0.16 * gesture : leaveFrame, 0.96 * endScale, endAngle);
    case kStyleSlideLeft:
    case kStyleSlideRight: return along(leaveFrame, endScale, endAngle);
    case kStyleScaleReveal: return raised(0.0, kVanished, endAngle);
    case kStyleProductReveal:
        return raised(0.13 * gesture, c.fade ? 0.86 * endScale : kVanished, endAngle + 3.0 * gesture);
    case kStyleSoftCard: return raised(0.2 * gesture, c.fade ? 0.82 * endScale : kVanished, endAngle + 12.0 * gesture);
    case kStyleCameraPush:
        return raised(0.0, c.fade ? (1.0 + 0.48 * std::max(gesture, 0.25)) * endScale : kVanished, endAngle);
    case kStyleElasticPop: return raised(0.025 * gesture, kVanished, endAngle);
    case kStyleSmoothBounce: {
        // Straight down until the block has left the bottom edge.
        const double travel = std::max(std::min(ext.hy + c.endPoint.y, 1e9) + 0.15, 0.15);
        d = {0.0, -1.0};
        return raised(-travel, endScale, endAngle + 5.0 * gesture);
    }
    case kStyleCartoonCar: return along(std::max(leaveFrame, 0.9 * gesture), endScale, endAngle);
    case kStyleImpact: return raised(0.13 * gesture, 0.86 * endScale, endAngle + 3.0 * gesture);
    default: return {c.endPoint.x, c.endPoint.y, c.endScale, c.endAngle};
    }
}

// The pull-back before the block is let go: its share of the exit, the pose offset per channel and
// the stretch along the travel, all at full strength (the envelope scales them).
struct Tension {
    double preparation = 0.0;  // share of the exit spent pulling back, 0 without tension
    Channels pull{};
    Strain stretch;
};

Tension exitTension(const Controls& c, const Target& target, Direction d, double aspect)
{
    const int kind = c.approachKind;
    const int style = c.presetStyle;
    const double force = std::clamp(c.exitForce, 0.0, 2.0);
    const double rebound = c.material == kMaterialRigid ? 0.0 : std::clamp(c.reboundStrength, 0.0, 2.0);
    // Springier approaches wind up harder; an anticipation adds its own wind-up.
    const double kindTension = kind == kApproachElastic ? 0.11 : (kind == kApproachRebound ? 0.14 : 0.035);
    const double tension = force * ((1.0 + 0.4 * rebound) * kindTension +
                                    (c.anticipation ? 0.07 * std::clamp(c.anticipationAmount, 0.0, 1.0) : 0.0));
    Tension t;
    if (!(tension > 0.0)) return t;

    // From 30 % to 46 % of the exit is preparation, the stronger the longer.
    t.preparation = std::clamp(0.3 + 0.08 * force, 0.3, 0.46);
    // The pull-back is a share of the way to the target, at most 5.5 % of it.
    const double back = std::min(0.35 * tension, 0.055);
    const bool dropsStraight = style == kStyleScaleReveal || style == kStyleElasticPop || kind == kApproachRebound ||
                               style == kStyleSmoothBounce;
    const double endX = c.endPoint.x, endY = c.endPoint.y;
    t.pull[kChannelAngle] = -(target.angle - c.endAngle) * back;
    t.pull[kChannelX] = style == kStyleCartoonCar ? -d.x * tension * 0.14 / aspect : -(target.x - endX) * back;
    if (style == kStyleCartoonCar)
        t.pull[kChannelY] = -d.y * tension * 0.14;
    else if (dropsStraight)
        t.pull[kChannelY] = -0.08 * tension;
    else
        t.pull[kChannelY] = -(target.y - endY) * back;
    t.pull[kChannelScale] = (style == kStyleCartoonCar || dropsStraight) ? 0.0 : -(target.scale - c.endScale) * back;

    const bool springy = kind == kApproachElastic || kind == kApproachRebound || style == kStyleElasticPop ||
                         style == kStyleSmoothBounce;
    const bool strained = !(c.material == kMaterialRigid || (c.material <= kMaterialSoft && !springy));
    if (strained) {
        const double stretch = std::min(2.8 * tension, 0.8);
        double nx = aspect * (target.x - endX);
        double ny = target.y - endY;
        const double length = std::hypot(nx, ny);
        if (length < 0.04 || style == kStyleElasticPop) {
            nx = 0.0;
            ny = 1.0;
        } else {
            nx /= length;
            ny /= length;
        }
        t.stretch = {stretch * (nx * nx - ny * ny), 2.0 * stretch * nx * ny};  // a stretch along the travel
    }
    return t;
}

// Where the exit stands at one time.
struct ExitClock {
    double elapsed;   // share of the exit gone, 0..1
    double travel;    // share of the travel after the preparation, eased, 0..1 (with overshoot)
    double envelope;  // strength of the pull-back, rising during the preparation, 0..1
};

ExitClock exitClock(const Controls& c, double elapsed, double preparation)
{
    const double released = std::clamp((elapsed - preparation) / std::max(1.0 - preparation, 0.001), 0.0, 1.0);
    const double force = c.exitForce < 0.0 ? 0.0 : std::min(c.exitForce, 2.0);
    const double overshoot = force / (force + 1.0);
    const double travel = released * released * released * (1.0 + overshoot * (1.0 - released));
    // The envelope rises during the preparation and releases during the first 52 % of the travel.
    const double envelope = (1.0 - smoothStep7(std::clamp(released / 0.52, 0.0, 1.0))) *
                            smoothStep7(preparation > 0.0 ? std::clamp(elapsed / preparation, 0.0, 1.0) : 1.0);
    return {elapsed, travel, envelope};
}

// Quintic Hermite blend: the exit leaves the loop or rebound without a jump in value, velocity or
// acceleration, and absorbs it by the end.
Channels blendFromExitStart(const PoseContext& ctx, const Channels& base, const Channels& rest, double k)
{
    const double E = ctx.exitDuration;
    const double k2 = k * k;
    const double k3 = k2 * k;
    const double k4 = k3 * k;
    const double k5 = k4 * k;
    const double H0 = 1.0 - 10.0 * k3 + 15.0 * k4 - 6.0 * k5;
    const double H1 = E * (k - 6.0 * k3 + 8.0 * k4 - 3.0 * k5);
    const double H2 = E * E * (k2 - 3.0 * k3 + 3.0 * k4 - k5) / 2.0;
    Channels out{};
    for (int i = 0; i < 4; ++i) {
        out[i] = base[i] + H0 * (ctx.exitValue[i] - rest[i]) + H1 * ctx.exitVelocity[i] + H2 * ctx.exitAcceleration[i];
    }
    return out;
}

// The opacity: back to full over the first 30 % of the exit, then, with the fade, out after the
// preparation (at least a quarter of the exit), gone at the very end.
double exitOpacity(const Controls& c, double startOpacity, const ExitClock& clock, double preparation)
{
    const double k = clock.elapsed;
    const double restored = startOpacity + (1.0 - startOpacity) * smoothStep7(std::clamp(k / 0.3, 0.0, 1.0));
    if (!c.fade) return std::clamp(restored, 0.0, 1.0);
    const double m = std::max(preparation, 0.25);
    return k >= 0.999999999999
               ? 0.0
               : std::clamp((1.0 - smoothStep7(std::clamp((k - m) / (1.0 - m), 0.0, 1.0))) * restored, 0.0, 1.0);
}

}  // namespace

State exitPose(PoseContext& ctx, double x)
{
    const Controls& c = ctx.controls;
    const double aspect = std::max(c.aspect, 0.01);
    if (!ctx.exitReady) prepareExit(ctx);

    const Channels rest{c.endPoint.x, c.endPoint.y, c.endScale, c.endAngle};
    Direction d = arrivalDirection(c, aspect);
    const Target target = exitTarget(c, d, aspect);
    const Tension tension = exitTension(c, target, d, aspect);
    const ExitClock clock =
        exitClock(c, std::clamp((x - ctx.exitStart) / ctx.exitDuration, 0.0, 1.0), tension.preparation);

    const Channels goal{target.x, target.y, target.scale, target.angle};
    Channels base{};
    for (int i = 0; i < 4; ++i)
        base[i] = rest[i] + (goal[i] - rest[i]) * clock.travel + tension.pull[i] * clock.envelope;
    if (c.reverseExit && ctx.path.valid) {
        // Back along the curve.
        const PathSample s = ctx.path.sample(1.0 - clock.travel);
        base[kChannelX] = s.x + tension.pull[kChannelX] * clock.envelope;
        base[kChannelY] = s.y + tension.pull[kChannelY] * clock.envelope;
        base[kChannelAngle] += s.angle * std::clamp(c.pathFollow, 0.0, 1.0);
    }
    const Channels out = blendFromExitStart(ctx, base, rest, clock.elapsed);

    State st;
    st.x = out[kChannelX];
    st.y = out[kChannelY];
    st.scale = std::max(out[kChannelScale], 0.0001);
    st.angle = out[kChannelAngle];
    st.opacity = exitOpacity(c, ctx.exitOpacity, clock, tension.preparation);
    st.progress = c.reverseExit ? 1.0 - clock.travel : 1.0 + clock.travel;
    st.departing = true;
    st.exitProgress = clock.elapsed;
    st.exitStrain = {tension.stretch.a * clock.envelope, tension.stretch.b * clock.envelope};
    return st;
}

}  // namespace kinova
