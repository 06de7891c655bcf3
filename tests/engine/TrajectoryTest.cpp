/*
 * Checks where the block is once a loop movement is added to its entrance, and while it holds
 * before an exit. Trajectory::forward needs a LoopContext built from the same controls and timing,
 * and falls back to the plain entrance when that context is not live. Trajectory::departureHold
 * works from the controls alone and swings around the end pose. Both are measured against the
 * period and amplitude that the plan resolves from the user's settings.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "engine/Entrance.h"
#include "engine/LoopShape.h"
#include "engine/MotionMath.h"
#include "engine/Settle.h"
#include "engine/Timing.h"
#include "engine/Trajectory.h"

namespace kinova {
namespace {

using test::planOf;

constexpr double kTwoPi = 6.28318530717958647692;

TEST(Trajectory, WithoutLoopAmountForwardIsTheEntrance)
{
    creative::Controls c;
    c.movement = 1;
    c.loopAmount = 0.0;
    const Controls k = planOf(c, 5.0).controls;
    const MotionTiming tm = timing(5.0, 25.0, k);
    LoopContext ctx = makeLoopContext(k, tm);
    EXPECT_FALSE(ctx.live);
    for (double t : {0.1, 0.7, 1.5, 3.0}) {
        // The comparison is exact, so a dead loop must not even add a zero-sized offset that
        // changes the rounding.
        const State f = Trajectory::forward(ctx, t);
        const State e = entrance(t, tm, k);
        EXPECT_EQ(f.y, e.y);
        EXPECT_EQ(f.scale, e.scale);
    }
}

TEST(Trajectory, DriftKeepsTheUsersPeriod)
{
    creative::Controls c;
    c.movement = 3;
    c.loopPeriod = 4.0;
    const Controls k = planOf(c, 30.0).controls;
    // The stored frequency is not the one seen on screen. For this movement loopAngularFrequency
    // applies a factor of 0.55, and 0.4545 x 0.55 gives back the 0.25 Hz of a 4 s period.
    EXPECT_NEAR(k.loopFrequency, 0.4545, 5e-5);
    EXPECT_NEAR(loopAngularFrequency(k), kTwoPi * 0.25, 1e-12);

    // The hold before an exit swings at 0.25 Hz: the pose repeats every 4 s.
    for (double t : {0.5, 1.3, 2.9}) {
        const State a = Trajectory::departureHold(k, true, t);
        const State b = Trajectory::departureHold(k, true, t + 4.0);
        EXPECT_NEAR(a.y, b.y, 1e-12);
        EXPECT_NEAR(a.x, b.x, 1e-12);
    }
    // A block standing still would also repeat every 4 s. At t = 1, a quarter of the period, the
    // swing has to be clearly away from the end pose.
    EXPECT_GT(std::fabs(Trajectory::departureHold(k, true, 1.0).y - k.endPoint.y), 0.01);
}

TEST(Trajectory, LoopSettlesToItsSteadyAmplitudeAndPeriod)
{
    creative::Controls c;
    c.movement = 1;
    c.loopPeriod = 2.0;
    c.loopAmount = 50.0;
    const Controls k = planOf(c, 30.0).controls;
    const MotionTiming tm = timing(30.0, 25.0, k);
    LoopContext ctx = makeLoopContext(k, tm);
    ASSERT_TRUE(ctx.live);
    EXPECT_GT(ctx.handoff, k.arrival);

    // Long after the handoff the loop has period 2 s and a metric amplitude of 0.018 x loopAmount.
    double maxMetric = 0.0;
    // 400 steps of 0.005 s cover one whole 2 s period, so the largest sample is the true peak.
    // Starting at 20 s leaves the handoff far behind.
    for (int i = 0; i < 400; ++i) {
        const double t = 20.0 + i * 0.005;
        const State s = Trajectory::forward(ctx, t);
        const State later = Trajectory::forward(ctx, t + 2.0);
        EXPECT_NEAR(s.y, later.y, 1e-12);
        maxMetric = std::max(maxMetric, poseMetric(s.x - k.endPoint.x, s.y - k.endPoint.y, s.scale - k.endScale,
                                                   s.angle - k.endAngle, k));
    }
    EXPECT_NEAR(maxMetric, loopAmplitude(k), 1e-4);
    EXPECT_NEAR(loopAmplitude(k), 0.018, 1e-15);
}

TEST(Trajectory, HoldRestsOnEndWithoutLoopOrBeforeTheClip)
{
    creative::Controls c;
    c.movement = 4;
    c.usage = 2;
    const Controls k = planOf(c, 5.0).controls;
    // Two separate reasons to rest: the loop is off at a valid time (2.0), or it is on but the
    // time lies before the clip (-1.0).
    for (bool live : {false, true}) {
        const State s = Trajectory::departureHold(k, live, live ? -1.0 : 2.0);
        EXPECT_EQ(s.x, k.endPoint.x);
        EXPECT_EQ(s.y, k.endPoint.y);
        EXPECT_EQ(s.progress, 1.0);
        EXPECT_EQ(s.opacity, 1.0);
    }
    // The orbit moves in both axes once it has grown.
    const State o = Trajectory::departureHold(k, true, 1.0);
    EXPECT_NE(o.x, k.endPoint.x);
    EXPECT_NE(o.y, k.endPoint.y);
}

TEST(Trajectory, BreathingPulsesTheScale)
{
    creative::Controls c;
    c.movement = 2;
    c.usage = 2;
    const Controls k = planOf(c, 5.0).controls;
    const State s = Trajectory::departureHold(k, true, 1.0);
    EXPECT_EQ(s.x, k.endPoint.x);
    EXPECT_EQ(s.y, k.endPoint.y);
    // The pulse multiplies the end scale rather than adding to it, so its relative size does not
    // depend on how large the block is. The sine takes the angular frequency alone because t is 1
    // s.
    EXPECT_NEAR(s.scale, k.endScale * (1.0 + k.loopAmount * 0.035 * std::sin(loopAngularFrequency(k))), 1e-12);
}

}  // namespace
}  // namespace kinova
