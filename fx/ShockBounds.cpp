#include "fx/ShockBounds.h"

#include <algorithm>
#include <cmath>

namespace kinova::fx {
namespace {

// An upper bound of exp(-q) for q >= 0 within a factor of two, from the exponent alone: a bound is
// needed for every row of every tap, where the library's exp would cost more than the rows it spares.
double expBound(double q) {
    if (!(q > 0.0)) return 1.0;
    if (q > 700.0) return 0.0;
    return std::ldexp(1.0, -static_cast<int>(q * 1.4426950408889634));
}

// Distance from the origin to the segment (ax, ay)-(bx, by).
double nearestRadius(double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? -(ax * dx + ay * dy) / length2 : 0.0;
    t = std::min(1.0, std::max(0.0, t));
    const double px = ax + t * dx, py = ay + t * dy;
    return std::sqrt(px * px + py * py);
}

void include(WarpBox& box, double x, double y) {
    box.x1 = std::min(box.x1, x);
    box.x2 = std::max(box.x2, x);
    box.y1 = std::min(box.y1, y);
    box.y2 = std::max(box.y2, y);
}

}  // namespace

bool shockWarpBox(const PreparedShock& p, double x0, double y0, double x1, double y1, WarpBox& box) {
    box = WarpBox{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    if (p.active) {
        const ShockTap& s = p.tap;
        // The camera frame of shockWarp: the segment stays a segment.
        const auto frameOf = [&](double x, double y, double& a, double& b) {
            const double px = (x - s.centerX) * s.aspect - s.shakeX;
            const double py = y - s.centerY - s.shakeY;
            a = (p.cs * px + p.sn * py) * p.inverseZoom;
            b = (-p.sn * px + p.cs * py) * p.inverseZoom;
        };
        double a0, b0, a1, b1;
        frameOf(x0, y0, a0, b0);
        frameOf(x1, y1, a1, b1);
        const double nearest = nearestRadius(a0, b0, a1, b1);
        const double farthest = std::sqrt(std::max(a0 * a0 + b0 * b0, a1 * a1 + b1 * b1));
        // |sin| <= 1: a packet moves a point by at most its amplitude times its Gaussian at the band
        // nearest its front.
        double displacement = 0.0;
        for (int j = 0; j < p.packets; ++j) {
            const double low = nearest - p.front[j], high = farthest - p.front[j];
            double band = low <= 0.0 && high >= 0.0 ? 0.0 : std::min(std::fabs(low), std::fabs(high));
            // The float radius may sit a little nearer the front; very narrow packets get no credit.
            band = std::max(0.0, band - 1e-5 * (1.0 + farthest));
            const double gaussian = p.inverseWidth2[j] <= 1e4f ? expBound(band * band * p.inverseWidth2[j]) : 1.0;
            displacement += std::fabs(static_cast<double>(p.wave[j])) * gaussian;
        }
        // The factor is 1 - relative with relative clamped to [-0.75, 0.75]; the float evaluation's rounding
        // (a few units in the last place) is covered by the slack.
        const double divisor = nearest + 0.65 * s.width;
        double relative = divisor > 0.0 ? displacement / divisor * (1.0 + 1e-3) + 1e-6 : 0.75;
        if (!(relative < 0.75)) relative = 0.75;
        const double lowFactor = 1.0 - relative, highFactor = 1.0 + relative;
        // Scaling a segment about the centre by every factor in between sweeps a trapezoid whose corners
        // are the ends scaled by the extreme factors.
        const double cx = s.centerX, cy = s.centerY, ia = p.inverseAspect;
        box = WarpBox{cx + a0 * lowFactor * ia, cy + b0 * lowFactor, cx + a0 * lowFactor * ia, cy + b0 * lowFactor};
        include(box, cx + a0 * highFactor * ia, cy + b0 * highFactor);
        include(box, cx + a1 * lowFactor * ia, cy + b1 * lowFactor);
        include(box, cx + a1 * highFactor * ia, cy + b1 * highFactor);
    }
    // Float coordinates: the warp's inputs and results are rounded to float32.
    const double slack = 1e-5 * (1.0 + std::max(std::max(std::fabs(box.x1), std::fabs(box.x2)),
                                                 std::max(std::fabs(box.y1), std::fabs(box.y2))));
    box.x1 -= slack;
    box.y1 -= slack;
    box.x2 += slack;
    box.y2 += slack;
    return std::isfinite(box.x1) && std::isfinite(box.x2) && std::isfinite(box.y1) && std::isfinite(box.y2);
}

}  // namespace kinova::fx
