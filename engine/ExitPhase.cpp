/*
 * Computes the pose of the block while it leaves. The first exit pose of a call measures the prior
 * motion at the exit start and stores it in the PoseContext, where later poses of the same call
 * find it. The controls then give a target and, with some exit force, a short pull-back away from
 * it. The block eases from END to that target while a quintic blend fades out what is left of the
 * prior motion. The exit's stretch travels separately in exitStrain, and evaluate adds it to the
 * strain.
 */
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

}  // namespace

State exitPose(PoseContext& ctx, double x)
{
    const Controls& c = ctx.controls;
    const double E = ctx.exitDuration;
    const double xs = ctx.exitStart;
    const double a = std::max(c.aspect, 0.01);

    if (!ctx.exitReady) prepareExit(ctx);
    const double o0 = ctx.exitOpacity;

    const Channels rest{c.endPoint.x, c.endPoint.y, c.endScale, c.endAngle};
    // The exit carries on in the direction of arrival. The line from the second handle to END is
    // the curve's end tangent.
    const Point origin = c.pathEnabled ? c.curveHandle2 : c.startPoint;
    double dx = a * (c.endPoint.x - origin.x);
    double dy = c.endPoint.y - origin.y;
    const double dl = std::hypot(dx, dy);
    // With no distance there is no direction to normalise, so a fixed one is used: along x for the
    // cartoon style, otherwise straight down.
    if (dl <= 1e-9) {
        dx = c.cartoonStyle ? 1.0 : 0.0;
        dy = c.cartoonStyle ? 0.0 : -1.0;
    } else {
        dx /= dl;
        dy /= dl;
    }

    const double I = std::clamp(c.amplitude, 0.0, 4.0);
    const double S = c.endScale;
    const double A0 = c.endAngle;
    const int style = c.presetStyle;
    const Extents ext = blockExtents(c, a);
    const double Lx = frameLeavingDistance(c, dx, dy, a, ext);
    // Travel is in height units, so x is divided by the aspect to return to frame coordinates.
    auto along = [&](double travel, double scale, double angle) {
        return Target{c.endPoint.x + travel * dx / a, c.endPoint.y + travel * dy, scale, angle};
    };
    auto raised = [&](double up, double scale, double angle) {
        return Target{c.endPoint.x, c.endPoint.y + up, scale, angle};
    };

    // A style without a case below keeps END as its target, so only the pull, the blend and a fade
    // act on it.
    Target target{rest[0], rest[1], rest[2], rest[3]};
    if (c.reverseExit) {
        target = {c.startPoint.x, c.startPoint.y, c.startScale, c.startAngle};
    } else {
        switch (style) {
        case kStyleFadeUp:
        // With a fade a short drift is enough; without one the block has to travel out of the
        // frame.
        case kStyleFadeDown: target = along(c.fade ? 0.16 * I : Lx, 0.96 * S, A0); break;
        case kStyleSlideLeft:
        case kStyleSlideRight: target = along(Lx, S, A0); break;
        case kStyleScaleReveal: target = raised(0.0, 0.0001, A0); break;
        // Without a fade, shrinking to 0.0001 is what makes the block vanish in place.
        case kStyleProductReveal: target = raised(0.13 * I, c.fade ? 0.86 * S : 0.0001, A0 + 3.0 * I); break;
        case kStyleSoftCard: target = raised(0.2 * I, c.fade ? 0.82 * S : 0.0001, A0 + 12.0 * I); break;
        case kStyleCameraPush:
            target = raised(0.0, c.fade ? (1.0 + 0.48 * std::max(I, 0.25)) * S : 0.0001, A0);
            break;
        case kStyleElasticPop: target = raised(0.025 * I, 0.0001, A0); break;
        case kStyleSmoothBounce: {
            // Straight down until the block has left the bottom edge.
            const double travel = std::max(std::min(ext.hy + c.endPoint.y, 1e9) + 0.15, 0.15);
            dx = 0.0;
            dy = -1.0;
            target = raised(-travel, S, A0 + 5.0 * I);
            break;
        }
        case kStyleCartoonCar: target = along(std::max(Lx, 0.9 * I), S, A0); break;
        case kStyleImpact: target = raised(0.13 * I, 0.86 * S, A0 + 3.0 * I); break;
        default: break;
        }
    }

    // Exit tension: the block is pulled back before it is let go.
    const int kind = c.approachKind;
    const double force = std::clamp(c.exitForce, 0.0, 2.0);
    const double rebound = c.material == kMaterialRigid ? 0.0 : std::clamp(c.reboundStrength, 0.0, 2.0);
    const double kindTension = kind == kApproachElastic ? 0.11 : (kind == kApproachRebound ? 0.14 : 0.035);
    // Force 1, rebound 1 and the elastic approach give T = 1.4 x 0.11 = 0.154; full anticipation
    // adds 0.07. Force 0 gives no tension at all.
    const double T = force * ((1.0 + 0.4 * rebound) * kindTension
                              + (c.anticipation ? 0.07 * std::clamp(c.anticipationAmount, 0.0, 1.0) : 0.0));

    double q = 0.0;
    Channels pull{};
    Strain pair;
    if (T > 0.0) {
        // q is the share of the exit spent pulling back, 0.38 at force 1. It stays 0 without
        // tension, so the travel then starts at once.
        q = std::clamp(0.3 + 0.08 * force, 0.3, 0.46);
        // The pull is a small share of the way to the target, reversed and at most 5.5 % of it.
        const double k = std::min(0.35 * T, 0.055);
        // These cases dip by 0.08 T and keep their scale instead of backing away from the target.
        const bool dropsStraight = style == kStyleScaleReveal || style == kStyleElasticPop
            || kind == kApproachRebound || style == kStyleSmoothBounce;
        pull[kChannelAngle] = -(target.angle - A0) * k;
        pull[kChannelX] = style == kStyleCartoonCar ? -dx * T * 0.14 / a : -(target.x - c.endPoint.x) * k;
        if (style == kStyleCartoonCar) pull[kChannelY] = -dy * T * 0.14;
        else if (dropsStraight) pull[kChannelY] = -0.08 * T;
        else pull[kChannelY] = -(target.y - c.endPoint.y) * k;
        pull[kChannelScale] = (style == kStyleCartoonCar || dropsStraight) ? 0.0 : -(target.scale - S) * k;

        const bool springy = kind == kApproachElastic || kind == kApproachRebound || style == kStyleElasticPop
            || style == kStyleSmoothBounce;
        // A rigid material never stretches, and the others up to kMaterialSoft do so only with a
        // springy approach or style.
        const bool strained = !(c.material == kMaterialRigid || (c.material <= kMaterialSoft && !springy));
        if (strained) {
            const double z = std::min(2.8 * T, 0.8);
            double nx = a * (target.x - c.endPoint.x);
            double ny = target.y - c.endPoint.y;
            const double nl = std::hypot(nx, ny);
            // Too short a travel gives no reliable direction, so the stretch is vertical.
            if (nl < 0.04 || style == kStyleElasticPop) {
                nx = 0.0;
                ny = 1.0;
            } else {
                nx /= nl;
                ny /= nl;
            }
            // The pair holds the doubled angle, so opposite directions give the same stretch:
            // horizontal travel yields {z, 0}, vertical {-z, 0}.
            pair = {z * (nx * nx - ny * ny), 2.0 * z * nx * ny};  // a stretch along the travel
        }
    }

    const double K = std::clamp((x - xs) / E, 0.0, 1.0);
    // K covers the whole exit, L only the part after the pull-back: with q 0.38, K 0.69 gives L
    // 0.5.
    const double L = std::clamp((K - q) / std::max(1.0 - q, 0.001), 0.0, 1.0);
    const double F = c.exitForce < 0.0 ? 0.0 : std::min(c.exitForce, 2.0);
    const double Z = F / (F + 1.0);
    // More force releases the block faster, yet Lp still rises steadily from 0 to 1 because Z
    // stays below 1. Force 1 gives Z 0.5, and L 0.5 then gives Lp 0.156 instead of 0.125.
    const double Lp = L * L * L * (1.0 + Z * (1.0 - L));
    // The envelope rises during the preparation and releases during the first 52 % of the travel.
    const double N = (1.0 - smoothStep7(std::clamp(L / 0.52, 0.0, 1.0)))
        * smoothStep7(q > 0.0 ? std::clamp(K / q, 0.0, 1.0) : 1.0);

    const Channels tgt{target.x, target.y, target.scale, target.angle};
    Channels base{};
    // At K = 1, Lp is 1 and N is 0, so the base ends on the target without any pull.
    for (int i = 0; i < 4; ++i) base[i] = rest[i] + (tgt[i] - rest[i]) * Lp + pull[i] * N;
    if (c.reverseExit && ctx.path.valid) {
        // Back along the curve.
        const PathSample s = ctx.path.sample(1.0 - Lp);
        // The curve point replaces the straight x and y, so the pull has to be added again.
        base[kChannelX] = s.x + pull[kChannelX] * N;
        base[kChannelY] = s.y + pull[kChannelY] * N;
        base[kChannelAngle] += s.angle * std::clamp(c.pathFollow, 0.0, 1.0);
    }

    // Quintic Hermite blend: the exit leaves the loop or rebound without a jump in value,
    // velocity or acceleration and absorbs it by the end.
    const double K2 = K * K;
    const double K3 = K2 * K;
    const double K4 = K3 * K;
    const double K5 = K4 * K;
    // At K = 0, H0 has value 1, H1 slope 1 and H2 curvature 1 in seconds; the factors E and E
    // squared make up for K being a fraction of the exit. At K = 1 all three are 0, with zero
    // slope and curvature.
    const double H0 = 1.0 - 10.0 * K3 + 15.0 * K4 - 6.0 * K5;
    const double H1 = E * (K - 6.0 * K3 + 8.0 * K4 - 3.0 * K5);
    const double H2 = E * E * (K2 - 3.0 * K3 + 3.0 * K4 - K5) / 2.0;
    Channels out{};
    for (int i = 0; i < 4; ++i) {
        // END is subtracted because base already contains it. Lp and N start with zero slope and
        // curvature, so base does not disturb the join.
        out[i] = base[i] + H0 * (ctx.exitValue[i] - rest[i]) + H1 * ctx.exitVelocity[i]
            + H2 * ctx.exitAcceleration[i];
    }

    State st;
    st.x = out[kChannelX];
    st.y = out[kChannelY];
    st.scale = std::max(out[kChannelScale], 0.0001);
    st.angle = out[kChannelAngle];

    // An exit that starts while the block is still partly transparent brings it to full opacity
    // over the first 30 %, without a jump.
    const double o1 = o0 + (1.0 - o0) * smoothStep7(std::clamp(K / 0.3, 0.0, 1.0));
    if (c.fade) {
        // The fade waits for the pull-back to end, and at least for the first quarter of the exit.
        const double m = std::max(q, 0.25);
        st.opacity = K >= 0.999999999999
            ? 0.0
            : std::clamp((1.0 - smoothStep7(std::clamp((K - m) / (1.0 - m), 0.0, 1.0))) * o1, 0.0, 1.0);
    } else {
        st.opacity = std::clamp(o1, 0.0, 1.0);
    }
    // Progress runs on from 1 to 2 on a normal exit and back from 1 to 0 on a reversed one.
    st.progress = c.reverseExit ? 1.0 - Lp : 1.0 + Lp;
    st.departing = true;
    st.exitProgress = K;
    st.exitStrain = {pair.a * N, pair.b * N};
    return st;
}

}  // namespace kinova
