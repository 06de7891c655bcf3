#include "fx/ShockBounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kinova::fx {
namespace {

// An upper bound of exp(-q) for q >= 0 within a factor of two, from the exponent alone: a bound is
// needed for every row of every tap, where the library's exp would cost more than the rows it spares.
double expBound(double q)
{
    if (!(q > 0.0)) return 1.0;
    if (q > 700.0) return 0.0;
    // 2^-floor(q log2 e), written straight into the exponent bits.
    const uint64_t bits = static_cast<uint64_t>(1023 - static_cast<int>(q * 1.4426950408889634)) << 52;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Distance from the origin to the segment (ax, ay)-(bx, by).
double nearestRadius(double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? -(ax * dx + ay * dy) / length2 : 0.0;
    t = std::min(1.0, std::max(0.0, t));
    const double px = ax + t * dx, py = ay + t * dy;
    return std::sqrt(px * px + py * py);
}

// Distance from the origin to the convex polygon: 0 inside it, else to its nearest edge.
double nearestRadius(const double* a, const double* b, int n)
{
    if (n == 1) return std::sqrt(a[0] * a[0] + b[0] * b[0]);
    double nearest = std::numeric_limits<double>::infinity();
    bool left = true, right = true;  // the origin on one side of every edge
    for (int k = 0; k < n; ++k) {
        const int l = (k + 1) % n;
        nearest = std::min(nearest, nearestRadius(a[k], b[k], a[l], b[l]));
        const double cross = a[k] * b[l] - b[k] * a[l];
        left = left && cross >= 0.0;
        right = right && cross <= 0.0;
    }
    return n >= 3 && (left || right) ? 0.0 : nearest;
}

// (x, y) in the shock's camera frame, in double: shaken, rolled and zoomed about the centre.
void cameraFrame(const PreparedShock& p, double x, double y, double& a, double& b)
{
    const ShockTap& s = p.tap;
    const double px = (x - s.centerX) * s.aspect - s.shakeX;
    const double py = y - s.centerY - s.shakeY;
    a = (p.cs * px + p.sn * py) * p.inverseZoom;
    b = (-p.sn * px + p.cs * py) * p.inverseZoom;
}

void include(WarpBox& box, double x, double y)
{
    box.x1 = std::min(box.x1, x);
    box.x2 = std::max(box.x2, x);
    box.y1 = std::min(box.y1, y);
    box.y2 = std::max(box.y2, y);
}

}  // namespace

bool shockWarpBox(const PreparedShock& p, const double* xs, const double* ys, int n, WarpBox& box)
{
    if (n < 1 || n > 4) return false;
    for (int k = 0; k < n; ++k)
        if (!std::isfinite(xs[k]) || !std::isfinite(ys[k])) return false;
    box = WarpBox{xs[0], ys[0], xs[0], ys[0]};
    for (int k = 1; k < n; ++k) include(box, xs[k], ys[k]);
    bool finiteCorners = true;
    if (p.active) {
        const ShockTap& s = p.tap;
        // The camera frame of shockWarp is affine: the polygon stays a convex polygon.
        double a[4], b[4];
        double farthest2 = 0.0;
        for (int k = 0; k < n; ++k) {
            cameraFrame(p, xs[k], ys[k], a[k], b[k]);
            farthest2 = std::max(farthest2, a[k] * a[k] + b[k] * b[k]);
        }
        const double nearest = nearestRadius(a, b, n);
        const double farthest = std::sqrt(farthest2);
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
        // Every factor in between gives a point between the polygon scaled about the centre by the two
        // extreme factors, so the scaled vertices bound the warped points.
        const double cx = s.centerX, cy = s.centerY, ia = p.inverseAspect;
        box = WarpBox{cx + a[0] * (1.0 - relative) * ia, cy + b[0] * (1.0 - relative),
                      cx + a[0] * (1.0 - relative) * ia, cy + b[0] * (1.0 - relative)};
        for (int k = 0; k < n; ++k)
            for (double factor : {1.0 - relative, 1.0 + relative}) {
                const double x = cx + a[k] * factor * ia, y = cy + b[k] * factor;
                finiteCorners = finiteCorners && std::isfinite(x) && std::isfinite(y);
                include(box, x, y);
            }
    }
    // Float coordinates: the warp's inputs and results are rounded to float32.
    const double slack = 1e-5 * (1.0 + std::max(std::max(std::fabs(box.x1), std::fabs(box.x2)),
                                                std::max(std::fabs(box.y1), std::fabs(box.y2))));
    box.x1 -= slack;
    box.y1 -= slack;
    box.x2 += slack;
    box.y2 += slack;
    // min and max pass over a NaN: the corners are checked one by one.
    return std::isfinite(box.x1 + box.x2 + box.y1 + box.y2) && finiteCorners;
}

void shockBoxPoint(const PreparedShock& p, double x, double y, double& ox, double& oy)
{
    if (!p.active) {
        ox = x;
        oy = y;
        return;
    }
    double a = 0.0, b = 0.0;
    cameraFrame(p, x, y, a, b);
    // The box's vertices at a factor of 1 (between 1 - relative and 1 + relative), in the same operations.
    ox = p.tap.centerX + a * 1.0 * p.inverseAspect;
    oy = p.tap.centerY + b * 1.0;
}

}  // namespace kinova::fx
