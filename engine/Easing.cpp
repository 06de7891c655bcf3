/*
 * Supplies the progress curves for the approach. easeIn evaluates a plain curve, while
 * unifiedApproach sums several terms shaped by the curve and style, then divides by the sum at 1
 * so that progress ends at 1. It also returns the slope and curvature at the end, worked out
 * analytically from the same terms, so a change to one term must be carried into those formulas.
 * The functions keep no state.
 */
#include "engine/Easing.h"

#include <algorithm>
#include <cmath>

#include "engine/ApproachTable.h"
#include "engine/MotionMath.h"
#include "engine/Pi.h"

namespace kinova {

namespace {

// Shape of the approach: exponential amplitude and rate, linear and cubic terms.
struct CurveShape {
    double A;
    double lambda;
    double V;
    double Q;
};

constexpr CurveShape kCurveShapes[8] = {
    {6.0, 5.0, 0.22, 0.15}, {0.15, 2.0, 0.10, 1.0}, {0.08, 1.5, 0.08, 1.1}, {8.0, 6.0, 0.18, 0.08},
    {0.8, 2.5, 0.12, 0.8},  {4.0, 4.0, 0.16, 0.25}, {5.5, 4.5, 0.18, 0.25}, {7.0, 5.5, 0.18, 0.15},
};

CurveShape shapeFor(int curve, int style)
{
    // Any index outside 0..6, negative ones included, takes the last row, matching the default
    // case of easeIn.
    CurveShape s = kCurveShapes[(curve >= 0 && curve <= 6) ? curve : 7];
    // Styles not listed keep the row as it is. Curve 0 with style 9 gets V 0.2376, Q 0.1575 and A
    // 7.08.
    switch (style) {
    case 1:
    case 2:
        s.Q *= 1.12;
        s.A *= 0.78;
        break;
    case 3:
    case 4:
        s.V *= 1.08;
        s.A *= 1.08;
        break;
    case 5:
        s.Q *= 1.1;
        s.A *= 0.88;
        break;
    case 6:
        s.V *= 1.06;
        s.Q *= 1.12;
        s.A *= 1.12;
        break;
    case 7:
        s.lambda *= 0.88;
        s.Q *= 1.18;
        s.A *= 0.78;
        break;
    case 8:
        s.lambda *= 0.78;
        s.Q *= 1.3;
        s.A *= 0.62;
        break;
    case 9:
        s.V *= 1.08;
        s.Q *= 1.05;
        s.A *= 1.18;
        break;
    case 10:
        s.V *= 1.12;
        s.Q *= 1.16;
        s.A *= 0.94;
        break;
    default: break;
    }
    return s;
}

}  // namespace

double easeIn(int curve, double x)
{
    x = std::clamp(x, 0.0, 1.0);
    switch (curve) {
    case 0: {
        const double u = 1.0 - x;
        return 1.0 - u * u * u * u;
    }
    case 1: return x * x * x * (x * (6.0 * x - 15.0) + 10.0);
    case 2: return 0.5 - 0.5 * std::cos(kPi * x);
    case 3: {
        // Reaches 1 at x = 0.74 and holds there for the rest.
        const double y = std::min(1.35 * x, 1.0);
        return y * y * (3.0 - 2.0 * y);
    }
    case 4: return x < 0.5 ? 2.0 * x * x : 1.0 - 2.0 * (1.0 - x) * (1.0 - x);
    case 5: {
        const double d = x - 1.0;
        // Overshoots: it passes 1 at x = 0.42, peaks near 1.07 at x = 0.61 and settles back to 1.
        return 1.0 + 2.4 * d * d * d + 1.4 * d * d;
    }
    case 6:
        // The decaying oscillation still has about 0.003 left at x = 1, so the end is set exactly.
        if (x == 1.0) return 1.0;
        return 1.0 - std::exp(-6.0 * x) * (std::cos(10.0 * x) + 0.6 * std::sin(10.0 * x));
    default: {
        const double u = 1.0 - x;
        // The cosine is zero at x = 1/7, 3/7, 5/7 and 1, where the curve touches 1; between them
        // it falls back by less each time.
        return 1.0 - u * u * std::fabs(std::cos(3.5 * kPi * x));
    }
    }
}

double unifiedApproach(int kind, double r, int curve, int style, double weight, double blend, double& endVelocity,
                       double* endAcceleration)
{
    r = std::clamp(r, 0.0, 1.0);
    const double F = approachTuning(kind, style).approachForce;
    const CurveShape s = shapeFor(curve, style);

    weight = std::clamp(weight, 0.0, 1.0);
    if (weight <= 0.0) {
        endVelocity = 0.0;
        if (endAcceleration) *endAcceleration = 0.0;
        return easeIn(curve, r);
    }

    const double b = std::clamp(blend, 0.0, 3.0);
    // Blend acts in two ways: above 1 it strengthens the V and U terms, below 1 it mixes in the
    // smooth step further down. At 2 both terms double; at 0.5 they keep their strength and half
    // the result is the smooth step.
    const double g = std::max(b, 1.0);
    const double V = g * weight * s.V;
    const double U = g * weight * F;
    const double L = std::max(s.lambda, 0.25);

    // Zero at x = 0 for every shape, so progress starts at 0.
    auto N = [&](double x) {
        const double x2 = x * x;
        const double x3 = x2 * x;
        return U * (x3 - 0.5 * x2 * x2) + s.Q * (3.0 * x2 - 2.0 * x3) + V * x + s.A * (1.0 - std::exp(-L * x)) / L;
    };
    const double D = std::max(N(1.0), 1e-9);
    const double eL = std::exp(-L);

    double progress = N(r) / D;
    // At x = 1 the U term has slope U and no curvature, and the Q term has no slope and curvature
    // -6Q.
    double velocity = (U + V + s.A * eL) / D;
    double acceleration = (-6.0 * s.Q - L * s.A * eL) / D;
    if (b < 1.0) {
        progress = b * progress + (1.0 - b) * smoothStep7(r);
        // Scaling by b alone counts the smooth step as flat at r = 1.
        velocity *= b;
        acceleration *= b;
    }
    endVelocity = velocity;
    if (endAcceleration) *endAcceleration = acceleration;
    return progress;
}

}  // namespace kinova
