/*
 * Checks how a MotionPath built from normalized start, end and handle points turns a progress p
 * into a position and an angle. Sampling goes by arc length, so p is a share of the total length S
 * and may run below 0 or above 1, where the path continues straight along its end tangents.
 * Lengths and directions are measured with x multiplied by the aspect, and angles are in degrees
 * relative to the tangent at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/MotionPath.h"

namespace kinova {
namespace {

Controls pathControls(Point handle1, Point handle2)
{
    Controls c;
    c.pathEnabled = true;
    c.aspect = 16.0 / 9.0;
    c.startPoint = {0.2, 0.3};
    c.endPoint = {0.7, 0.6};
    c.curveHandle1 = handle1;
    c.curveHandle2 = handle2;
    return c;
}

TEST(MotionPath, StraightPathLeavesTheLineAndAngleAlone)
{
    // Handles at one third and two thirds of the segment make the cubic a straight line walked
    // evenly, so p = 0.5 must give (0.45, 0.45), and p outside 0..1 stays on the same line.
    const Controls c = pathControls({0.2 + 0.5 / 3.0, 0.3 + 0.1}, {0.2 + 1.0 / 3.0, 0.3 + 0.2});
    const MotionPath path(c);
    ASSERT_TRUE(path.valid);
    for (double p : {-0.3, 0.0, 0.25, 0.5, 0.9, 1.0, 1.4}) {
        SCOPED_TRACE(p);
        const PathSample s = path.sample(p);
        EXPECT_NEAR(s.x, 0.2 + 0.5 * p, 1e-12);
        EXPECT_NEAR(s.y, 0.3 + 0.3 * p, 1e-12);
        EXPECT_NEAR(s.angle, 0.0, 1e-9);
    }
}

TEST(MotionPath, WalksTheCurveAtConstantSpeed)
{
    const Controls c = pathControls({0.2, 0.9}, {0.9, 0.9});
    const MotionPath path(c);
    const double S = path.length[MotionPath::kSegments];
    // Arc length from START to sample(p), by fine chords along the curve, is p S.
    for (double p : {0.1, 0.37, 0.5, 0.83}) {
        double arc = 0.0;
        Point prev = path.at(0.0);
        const PathSample target = path.sample(p);
        // Find the Bezier parameter of the sample by walking the curve.
        for (int i = 1; i <= 200000; ++i) {
            const Point q = path.at(i / 200000.0);
            arc += std::hypot(c.aspect * (q.x - prev.x), q.y - prev.y);
            prev = q;
            // Consecutive points are at most about 1e-5 apart, so the walk cannot step over this
            // radius. If it never matched, arc would grow to S and the ratio would come out near
            // 1.
            if (std::hypot(q.x - target.x, q.y - target.y) < 2e-5) break;
        }
        EXPECT_NEAR(arc / S, p, 2e-3) << p;
    }
    EXPECT_EQ(path.sample(1.0).angle, 0.0);  // the final angle stays the user's
    EXPECT_NEAR(path.sample(1.0).x, c.endPoint.x, 1e-15);
    EXPECT_EQ(path.sample(0.0).x, c.startPoint.x);
}

TEST(MotionPath, OvershootContinuesAlongTheEndTangent)
{
    const Controls c = pathControls({0.2, 0.9}, {0.9, 0.9});
    const MotionPath path(c);
    const double S = path.length[MotionPath::kSegments];
    const double a = path.angle[MotionPath::kSegments] * 3.14159265358979323846 / 180.0;
    const PathSample s = path.sample(1.1);
    EXPECT_NEAR(std::hypot(c.aspect * (s.x - c.endPoint.x), s.y - c.endPoint.y), 0.1 * S, 1e-12);
    EXPECT_NEAR(c.aspect * (s.x - c.endPoint.x), 0.1 * S * std::cos(a), 1e-12);
    EXPECT_NEAR(s.y - c.endPoint.y, 0.1 * S * std::sin(a), 1e-12);
    EXPECT_EQ(s.angle, 0.0);
    // Before START it runs backward along the start tangent.
    const PathSample b = path.sample(-0.2);
    EXPECT_NEAR(std::hypot(c.aspect * (b.x - c.startPoint.x), b.y - c.startPoint.y), 0.2 * S, 1e-12);
    EXPECT_NEAR(b.angle, path.angle[0] - path.angle[MotionPath::kSegments], 1e-12);
}

TEST(MotionPath, AnglesUnwrapAndDegenerateTangentsUseAChord)
{
    // Handle 1 on START stalls the analytic tangent at u = 0.
    const Controls c = pathControls({0.2, 0.3}, {0.1, 0.9});
    const MotionPath path(c);
    // A raw atan2 jump from 179 to -179 degrees would show here as a step of 358.
    for (int i = 1; i <= MotionPath::kSegments; ++i) EXPECT_LE(std::fabs(path.angle[i] - path.angle[i - 1]), 180.0);
    const Point ahead = path.at(0.001);
    EXPECT_NEAR(path.angle[0],
                std::atan2(ahead.y - c.startPoint.y, c.aspect * (ahead.x - c.startPoint.x)) * 180.0 /
                    3.14159265358979323846,
                1e-9);

    // A path of zero length samples to START.
    Controls still = c;
    // All four points coincide, so S is 0 and p has no length to be a share of.
    still.curveHandle1 = still.curveHandle2 = still.endPoint = still.startPoint;
    const PathSample s = MotionPath(still).sample(0.4);
    EXPECT_EQ(s.x, still.startPoint.x);
    EXPECT_EQ(s.angle, 0.0);
}

}  // namespace
}  // namespace kinova
