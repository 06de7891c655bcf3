/*
 * Walks a cubic Bezier at constant speed. The constructor tabulates arc length and tangent angle
 * at 65 equally spaced parameters, and sample() inverts the length table to turn a share of the
 * distance into a point and an angle. Lengths and angles are measured with x scaled by the aspect,
 * while points stay in frame coordinates. The curve is read through the stored Controls pointer,
 * so the Controls must stay alive and unchanged after the table is built.
 */
#include "engine/MotionPath.h"

#include <algorithm>
#include <cmath>

#include "engine/Pi.h"

namespace kinova {

namespace {

constexpr double kDegrees = 180.0 / kPi;

}  // namespace

Point MotionPath::at(double u) const
{
    const Controls& c = *controls;
    const double m = 1.0 - u;
    const double b0 = m * m * m;
    const double b1 = 3.0 * m * m * u;
    const double b2 = 3.0 * m * u * u;
    const double b3 = u * u * u;
    return {b0 * c.startPoint.x + b1 * c.curveHandle1.x + b2 * c.curveHandle2.x + b3 * c.endPoint.x,
            b0 * c.startPoint.y + b1 * c.curveHandle1.y + b2 * c.curveHandle2.y + b3 * c.endPoint.y};
}

MotionPath::MotionPath(const Controls& c) : controls(&c), valid(c.pathEnabled)
{
    const Point& p0 = c.startPoint;
    const Point& p1 = c.curveHandle1;
    const Point& p2 = c.curveHandle2;
    const Point& p3 = c.endPoint;
    const double aspect = c.aspect;

    Point previous = p0;
    double previousAngle = 0.0;
    for (int i = 0; i <= kSegments; ++i) {
        const double u = double(i) / kSegments;
        const double m = 1.0 - u;
        double dx = 3.0 * m * m * (p1.x - p0.x) + 6.0 * m * u * (p2.x - p1.x) + 3.0 * u * u * (p3.x - p2.x);
        double dy = 3.0 * m * m * (p1.y - p0.y) + 6.0 * m * u * (p2.y - p1.y) + 3.0 * u * u * (p3.y - p2.y);
        // Squared lengths: the coordinates are bounded, so there is no overflow to guard against.
        if ((aspect * dx) * (aspect * dx) + dy * dy < 1e-20) {
            // A handle on an end point stalls the tangent there: take a short chord instead.
            const Point ahead = at(std::min(u + 0.001, 1.0));
            const Point behind = at(std::max(u - 0.001, 0.0));
            dx = ahead.x - behind.x;
            dy = ahead.y - behind.y;
        }
        // Without a usable direction the last angle is kept. Later angles are then shifted by
        // whole turns to stay within 180 degrees of their predecessor, as the interpolation in
        // sample() needs: after 170, a raw -170 becomes 190.
        double a = dx * dx + dy * dy > 1e-24 ? std::atan2(dy, aspect * dx) * kDegrees : previousAngle;
        if (i > 0) {
            while (a - previousAngle > 180.0) a -= 360.0;
            while (a - previousAngle < -180.0) a += 360.0;
        }
        angle[i] = a;
        previousAngle = a;

        const Point point = at(u);
        const double ex = aspect * (point.x - previous.x);
        const double ey = point.y - previous.y;
        length[i] = i == 0 ? 0.0 : length[i - 1] + std::sqrt(ex * ex + ey * ey);
        previous = point;
    }
}

PathSample MotionPath::sample(double p) const
{
    const Controls& c = *controls;
    const double S = length[kSegments];
    // A curve collapsed to one point has no length to divide into shares.
    if (S < 1e-10) return {c.startPoint.x, c.startPoint.y, 0.0};

    if (p < 0.0 || p > 1.0) {
        // Overshoot: straight on along the tangent at the nearer end.
        const bool before = p < 0.0;
        const double a = before ? angle[0] : angle[kSegments];
        const Point& from = before ? c.startPoint : c.endPoint;
        // Signed distance past the end, negative before START; x is divided by the aspect below to
        // get back to frame coordinates.
        const double d = (before ? p : p - 1.0) * S;
        const double ar = a / kDegrees;
        return {from.x + d * std::cos(ar) / c.aspect, from.y + d * std::sin(ar), a - angle[kSegments]};
    }

    // First table entry not below p S, by bisection.
    const double target = p * S;
    int lo = 0;
    int hi = kSegments;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (length[mid] < target)
            lo = mid + 1;
        else
            hi = mid;
    }
    // At p = 0 the search stops at entry 0, which has no predecessor, so the first segment is
    // used.
    const int j = std::clamp(lo, 1, kSegments);
    // Share of the segment covered: with lengths 0.48 at entry 30 and 0.52 at entry 31, a target
    // of 0.50 gives f = 0.5 and u = 30.5 / 64.
    const double f = (target - length[j - 1]) / std::max(length[j] - length[j - 1], 1e-12);
    const Point point = at((j - 1 + f) / kSegments);
    return {point.x, point.y, angle[j - 1] + f * (angle[j] - angle[j - 1]) - angle[kSegments]};
}

}  // namespace kinova
