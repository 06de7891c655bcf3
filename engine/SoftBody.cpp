/*
 * Derives a block's strain from three of its poses spaced one lag apart. Finite differences give
 * velocity and acceleration, their product sets the strain's axis and size, and a tanh bounds its
 * length. The cartoon style strains the block just while it speeds away or brakes on arrival, and
 * also moves the pivot.
 */
#include "engine/SoftBody.h"

#include <algorithm>
#include <cmath>

#include "engine/MotionMath.h"

namespace kinova {

double softBodyLag(const Controls& c)
{
    if (c.materialSoftness < 0.0) return 0.03;
    return 0.03 + 0.05 * std::min(c.materialSoftness, 1.0);
}

void applySoftBody(State& P, const State& P1, const State& P2, const Controls& c)
{
    // Returning here leaves the strain and pivot of P as they came in.
    if (!c.deformation || c.deformationAmount <= 0.0) return;
    const double lag = softBodyLag(c);
    const double a = std::max(c.aspect, 0.01);
    const double s = std::max(c.endScale, 0.05);
    const double lag2 = lag * lag;

    // P1 must lie one lag before P and P2 two lags before it, with the lag from softBodyLag; the
    // differences are centred on P1. The aspect brings x to height units.
    const double vx = a * (P.x - P2.x) / (2.0 * lag);
    const double vy = (P.y - P2.y) / (2.0 * lag);
    const double ax = a * (P.x - 2.0 * P1.x + P2.x) / lag2;
    const double ay = (P.y - 2.0 * P1.y + P2.y) / lag2;
    const double speed = std::hypot(vx, vy);
    // The added 0.015 keeps the divisions below finite for a block at rest.
    const double den = speed + 0.015;
    const double g = 0.006 + 0.01 * std::clamp(c.materialSoftness, 0.0, 1.0);

    // Velocity times acceleration as complex numbers: a braking squashes along the motion.
    const double M = vx * ax - vy * ay;
    const double Q = vy * ax + vx * ay;

    double r = 0.0;
    double u = 0.0;
    if (!c.cartoonStyle) {
        const double sv = (P.scale - P2.scale) / (2.0 * lag) / s;
        const double sa = (P.scale - 2.0 * P1.scale + P2.scale) / lag2 / s;
        const double push = -0.25 * g * sa - 0.025 * sv;
        const double angleVelocity = (P.angle - P2.angle) / (2.0 * lag);
        const double angleAcceleration = (P.angle - 2.0 * P1.angle + P2.angle) / lag2;
        // Speed stretches along the motion, braking squashes, rotation shears.
        r = (M * g + 0.1 * (vx * vx - vy * vy)) / den + push;
        u = (Q * g + 0.2 * vx * vy) / den + 0.002 * g * angleAcceleration + 0.001 * angleVelocity;
    } else if (P.departing) {
        if (vx * ax + vy * ay > 0.0) {
            r = 0.8 * g * M / den;
            u = 0.8 * g * Q / den;
        }
        // The deformation centre sits ahead of the block.
        if (speed > 1e-9) P.pivot = {0.16 * P.scale * vx / speed / a, 0.16 * P.scale * vy / speed};
    } else {
        const bool braking = vx * ax + vy * ay < -1e-10;
        if (braking && (c.manual || P.progress >= kCartoonBrakeStart)) {
            // Braking turns (M, Q) against the travel axis, and the minus makes it a stretch along
            // that axis: with vx = 1, ax = -2 and no vertical motion, M = -2 and r is positive.
            r = -0.8 * g * M / den;
            u = -0.8 * g * Q / den;
        }
        // The centre sits behind the block, against the travel.
        const Point& from = c.pathEnabled ? c.curveHandle2 : c.startPoint;
        const double dx = a * (c.endPoint.x - from.x);
        const double dy = c.endPoint.y - from.y;
        const double m = std::hypot(dx, dy);
        // If END coincides with the reference point there is no direction, and the pivot keeps its
        // value.
        if (m > 1e-9) P.pivot = {-0.16 * P.scale * dx / m / a, -0.16 * P.scale * dy / m};
    }

    const double n = std::hypot(r, u);
    if (n > 1e-12) {
        const double G = c.cartoonStyle ? 0.16 : 0.065;
        const double A = std::clamp(c.deformationAmount, 0.0, 10.0);
        // Keeps the direction of (r, u) and sets the length to G A tanh(n / 0.16). Outside the
        // cartoon style, n = 0.16 and A = 1 give 0.065 x 0.76 = 0.05.
        const double k = G * A * std::tanh(n / 0.16) / n;
        P.strain = {r * k, u * k};
    } else {
        P.strain = {};
    }
}

// At the largest amount, 10, applySoftBody stays below 1.6 in cartoon style and 0.65 otherwise, so
// a single strain from it can exceed just the cartoon cap.
double strainCap(const Controls& c) { return c.cartoonStyle ? 1.25 : 0.9; }

Strain limitLength(Strain s, double cap)
{
    const double n = std::hypot(s.a, s.b);
    if (n > cap) {
        // Scaling both components alike shortens the strain without turning its axis.
        const double k = cap / n;
        s.a *= k;
        s.b *= k;
    }
    return s;
}

double cartoonGate(const State& pose, const Controls& c, double& shift)
{
    if (c.cartoonStyle && !c.manual && !pose.departing) {
        shift = softBodyLag(c);
        // Rises from 0 at kCartoonBrakeStart, the progress where applySoftBody switches the
        // braking strain on, to 1 at END. A strain multiplied by this weight therefore starts from
        // nothing; overshoot stays at 1.
        return smoothStep3(std::clamp((pose.progress - kCartoonBrakeStart) / (1.0 - kCartoonBrakeStart), 0.0, 1.0));
    }
    shift = 0.0;
    return 1.0;
}

}  // namespace kinova
