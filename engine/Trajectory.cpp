/*
 * Follows the entrance up to the handoff, then swings the pose around END on one phase angle
 * shared by x, y, scale and angle. A caller builds a LoopContext with makeLoopContext and passes
 * it to forward, whose first live call past the handoff runs prepareLoop; that samples the
 * entrance around the handoff and stores the amplitudes later calls reuse. departureHold needs no
 * context, since its loop grows from rest.
 */
#include "engine/Trajectory.h"

#include <algorithm>
#include <cmath>

#include "engine/Easing.h"
#include "engine/Entrance.h"
#include "engine/Enumerations.h"
#include "engine/LoopShape.h"
#include "engine/MotionMath.h"
#include "engine/Settle.h"
#include "engine/Spring.h"

namespace kinova {

namespace {

Channels channelsOf(const State& s) { return {s.x, s.y, s.scale, s.angle}; }

double metric(const Channels& v, const Controls& c)
{
    return poseMetric(v[kChannelX], v[kChannelY], v[kChannelScale], v[kChannelAngle], c);
}

void prepareLoop(LoopContext& ctx)
{
    const Controls& c = *ctx.controls;
    const double th = ctx.handoff;
    // Central differences over th - h, th and th + h give the velocity and acceleration at the
    // handoff. The step shrinks with a short arrival: 0.05 s gives 0.00005 s.
    const double h = std::min(ctx.timing.arrival * 0.001, 0.0001);
    const Channels s0 = channelsOf(entrance(th - h, ctx.timing, c));
    const Channels s1 = channelsOf(entrance(th, ctx.timing, c));
    const Channels s2 = channelsOf(entrance(th + h, ctx.timing, c));
    Channels velocity{};
    Channels acceleration{};
    for (int i = 0; i < 4; ++i) {
        velocity[i] = (s2[i] - s0[i]) / (2.0 * h);
        acceleration[i] = (s2[i] - 2.0 * s1[i] + s0[i]) / (h * h);
    }

    ctx.omegaL = loopAngularFrequency(c);
    const double L = loopAmplitude(c);
    // A fast handoff raises the starting angular speed, which keeps rate0 = velocity / omega0 from
    // swinging far beyond the loop. The 0.025 stops a tiny loop amplitude from driving omega0 up
    // without bound.
    double omega0 = std::max(ctx.omegaL, metric(velocity, c) / std::max(3.0 * L, 0.025));
    if (ctx.timing.approach > 2 && !c.cartoonStyle) {
        double endVelocity = 0.0;
        unifiedApproach(ctx.timing.approach, 1.0, c.easeCurve, c.presetStyle, 1.0, c.approachBlend, endVelocity);
        const double v = endVelocity / ctx.timing.arrival;
        const SpringParameters sp =
            springDynamics(ctx.timing.approach, c.presetStyle, ctx.timing.peakTime, ctx.timing.settle, v,
                           poseDistance(startPose(c), c), c.reboundStrength, c.settleFixed);
        // The loop starts turning at least as fast as the spring swings.
        omega0 = std::max(omega0, sp.omegaD);
    }
    ctx.omega0 = omega0;

    ctx.base = {c.endPoint.x, c.endPoint.y, c.endScale, c.endAngle};
    for (int i = 0; i < 4; ++i) {
        ctx.offset0[i] = s1[i] - ctx.base[i];
        ctx.rate0[i] = velocity[i] / omega0;
        // The cosine term starts with acceleration -offset0 * omega0 * omega0; residual is what
        // that lacks against the measured one.
        ctx.residual[i] = acceleration[i] + ctx.offset0[i] * omega0 * omega0;
    }

    // The steady loop keeps the direction in pose space of the motion at the handoff.
    const double m = std::hypot(metric(ctx.offset0, c), metric(ctx.rate0, c));
    Channels& ca = ctx.cosAmplitude;
    Channels& sa = ctx.sinAmplitude;
    // With no motion to continue, the loop falls back to a vertical sine of amplitude L.
    if (m < 1e-9) {
        ca = {};
        sa = {};
        sa[kChannelY] = L;
    } else {
        const double N = L / std::max(m, 1e-9);
        for (int i = 0; i < 4; ++i) {
            ca[i] = N * ctx.offset0[i];
            sa[i] = N * ctx.rate0[i];
        }
    }

    if (c.movement == kMovementOrbit) {
        // Gives each axis 0.55 of the other, a quarter turn out of phase, which opens a line into
        // an ellipse: a vertical sine of L gains a horizontal cosine of 0.55 * L / a. The copies
        // keep sa from reading the ca values just changed.
        const double a = std::max(c.aspect, 0.01);
        const Channels c0 = ca;
        const Channels s0v = sa;
        ca[kChannelX] += 0.55 * s0v[kChannelY] / a;
        ca[kChannelY] -= 0.55 * a * s0v[kChannelX];
        sa[kChannelX] -= 0.55 * c0[kChannelY] / a;
        sa[kChannelY] += 0.55 * a * c0[kChannelX];
    }

    if (c.movement == kMovementBreathe) {
        for (int i : {kChannelX, kChannelY, kChannelAngle}) {
            ca[i] *= 0.15;
            sa[i] *= 0.15;
        }
        auto magnitude = [&](int i) { return std::hypot(ctx.offset0[i], ctx.rate0[i]); };
        // The scale takes its phase from the channel with the largest swing; a tie keeps the
        // earlier one.
        int dominant = kChannelX;
        for (int i : {kChannelY, kChannelScale, kChannelAngle})
            if (magnitude(i) > magnitude(dominant)) dominant = i;
        const double o = ctx.offset0[dominant];
        const double w = ctx.rate0[dominant];
        const double V = std::hypot(o, w);
        // A loop amount of 0.5 gives 0.009 and 2 or more gives 0.036, as shares of the END scale.
        const double amount = c.loopAmount < 0.0 ? 0.0 : (c.loopAmount > 2.0 ? 0.036 : c.loopAmount * 0.018);
        const double W = amount * c.endScale;
        if (V <= 1e-9) {
            ca[kChannelScale] = 0.0;
            sa[kChannelScale] = W;
        } else {
            ca[kChannelScale] = o * W / V;
            sa[kChannelScale] = w * W / V;
        }
    }

    ctx.ramp = 1.81 / std::sqrt(std::max(4.0 * c.loopFrequency, 0.25));
    // The acceleration correction ends within the first 30 % of the ramp.
    ctx.blendWindow = std::min(0.45 / std::max(omega0, 1.0), 0.3 * ctx.ramp);
    ctx.ready = true;
}

}  // namespace

bool loopIsLive(const Controls& c) { return !c.manual && c.movement != kMovementStill && c.loopAmount > 0.0; }

LoopContext makeLoopContext(const Controls& controls, const MotionTiming& timing)
{
    LoopContext ctx;
    // Keeps a pointer, so the controls must outlive the context.
    ctx.controls = &controls;
    ctx.timing = timing;
    ctx.live = loopIsLive(controls);
    ctx.handoff = ctx.live ? liveHandoff(timing, controls) : 0.0;
    return ctx;
}

State Trajectory::forward(LoopContext& ctx, double t)
{
    State st = entrance(t, ctx.timing, *ctx.controls);
    if (!ctx.live || t <= ctx.handoff) return st;
    if (!ctx.ready) prepareLoop(ctx);

    const double tau = t - ctx.handoff;
    const double R = ctx.ramp;
    const double e = std::clamp(tau / R, 0.0, 1.0);
    const double f = smoothStep7(e);
    // The angular speed glides from omega0 to omegaL along smoothStep7.
    double phi;
    if (tau < R) {
        const double e5 = e * e * e * e * e;
        // Integral of the gliding speed: at e = 1 the bracket is 0.5, which gives R * (omega0 +
        // omegaL) / 2, the value the other branch starts from.
        phi = ctx.omega0 * tau + R * (ctx.omegaL - ctx.omega0) * e5 * (7.0 + e * (-14.0 + e * (10.0 - 2.5 * e)));
    } else {
        phi = R * (ctx.omega0 + ctx.omegaL) / 2.0 + ctx.omegaL * (tau - R);
    }
    const double jw = std::clamp(1.0 - tau / ctx.blendWindow, 0.0, 1.0);
    // Zero in value and slope at the handoff but with a second derivative of 1, so residual
    // corrects the acceleration alone.
    const double j = jw * jw * jw * tau * tau / 2.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);

    Channels out{};
    for (int i = 0; i < 4; ++i) {
        out[i] = ctx.base[i] + (ctx.offset0[i] + (ctx.cosAmplitude[i] - ctx.offset0[i]) * f) * cosPhi +
                 (ctx.rate0[i] + (ctx.sinAmplitude[i] - ctx.rate0[i]) * f) * sinPhi + ctx.residual[i] * j;
    }
    st.x = out[kChannelX];
    st.y = out[kChannelY];
    st.scale = std::max(out[kChannelScale], 0.0001);
    st.angle = out[kChannelAngle];
    return st;
}

State Trajectory::departureHold(const Controls& c, bool live, double t)
{
    State st;
    st.x = c.endPoint.x;
    st.y = c.endPoint.y;
    st.scale = std::max(c.endScale, 0.0001);
    st.angle = c.endAngle;
    st.opacity = 1.0;
    st.progress = 1.0;
    if (t <= 0.0 || !live) return st;

    const double phi = loopAngularFrequency(c) * t;
    const double g = smoothStep7(std::min(t / 0.3, 1.0));
    const double A = g * loopAmplitude(c);
    const double a = std::max(c.aspect, 0.01);
    const double sinPhi = std::sin(phi);

    if (c.movement == kMovementOrbit) {
        // Subtracting 1 makes the orbit start on END, with its centre to the left.
        st.x += A * (std::cos(phi) - 1.0) / a;
        st.y = c.endPoint.y + 0.65 * A * sinPhi;
    } else if (c.movement == kMovementBreathe) {
        st.scale = st.scale * (1.0 + g * c.loopAmount * 0.035 * sinPhi);
    } else {
        // Oscillate along the direction of travel.
        const double dx = a * (c.endPoint.x - c.startPoint.x);
        const double dy = c.endPoint.y - c.startPoint.y;
        const double D = std::hypot(dx, dy);
        // The direction is measured in frame heights, hence the division by a on x. When START
        // lies on END there is no direction, and the swing is vertical.
        if (D > 1e-9) {
            st.x += A * sinPhi * (dx / D) / a;
            st.y = c.endPoint.y + A * sinPhi * (dy / D);
        } else {
            st.y = c.endPoint.y + A * sinPhi;
        }
    }
    return st;
}

}  // namespace kinova
