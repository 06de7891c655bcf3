/*
 * Pins down the laws that turn time into motion: the floors on the timing inputs, the easing
 * curves, the weighted approach, the spring and the settle time. The pieces form a chain, which
 * the tests follow from its parts to the whole: the approach reports its velocity at the end, that
 * velocity over the arrival time and the pose distance feed the spring, and the progress function
 * joins approach and spring at the arrival. Expected values are closed formulas, finite
 * differences or fixed figures of the default plan. The tests share no state, so their order does
 * not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "engine/ApproachTable.h"
#include "engine/Easing.h"
#include "engine/Entrance.h"
#include "engine/MotionMath.h"
#include "engine/Settle.h"
#include "engine/Spring.h"
#include "engine/Timing.h"

namespace kinova {
namespace {

using test::planOf;

TEST(Timing, FloorsFrameRateAndClipLength)
{
    // The times start out of range on purpose. The arrival needs a floor above zero because
    // velocities are divided by it, as in DefaultPlanFigures below.
    Controls c;
    c.approachKind = 4;
    c.settle = 1.0;
    c.arrival = 0.0;
    c.delay = -2.0;
    c.margin = -1.0;

    const MotionTiming t = timing(0.0, 0.5, c);
    EXPECT_EQ(t.duration, 1.0);  // a zero clip is one frame, at 1 frame per second
    EXPECT_EQ(t.arrival, 0.001);
    EXPECT_EQ(t.delay, 0.0);
    EXPECT_EQ(t.margin, 0.0);
    EXPECT_EQ(t.approach, 4);
    EXPECT_EQ(t.settle, 1.0);

    c.manual = true;
    // At 25 frames per second the one-frame floor is 1 / 25 = 0.04. Manual mode overrides the
    // approach and settle that are still set in the controls.
    const MotionTiming m = timing(0.0, 25.0, c);
    EXPECT_EQ(m.duration, 0.04);
    EXPECT_EQ(m.approach, 0);
    EXPECT_EQ(m.settle, 0.0);  // no spring, no settle
}

TEST(Easing, EveryCurveRunsFromZeroToOne)
{
    for (int curve = 0; curve <= 8; ++curve) {
        SCOPED_TRACE(curve);
        EXPECT_EQ(easeIn(curve, 0.0), 0.0);
        EXPECT_NEAR(easeIn(curve, 1.0), 1.0, 1e-15);
        // Input outside 0 to 1 is clamped, so these pairs must match exactly and not just within a
        // tolerance.
        EXPECT_EQ(easeIn(curve, -1.0), easeIn(curve, 0.0));
        EXPECT_EQ(easeIn(curve, 2.0), easeIn(curve, 1.0));
    }
    // The loop allows 1e-15 at the end; curve 6 has to hit one exactly.
    EXPECT_EQ(easeIn(6, 1.0), 1.0);

    double peak = 0.0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, easeIn(5, i / 100.0));
    EXPECT_GT(peak, 1.0);  // curve 5 overshoots
}

TEST(Easing, ApproachWithoutWeightIsThePlainCurve)
{
    for (int curve : {0, 1, 3, 7}) {
        for (double r : {0.1, 0.5, 0.9}) {
            // The 99s prove that the call writes both outputs even when there is no velocity or
            // acceleration to report.
            double v = 99.0;
            double a = 99.0;
            EXPECT_EQ(unifiedApproach(4, r, curve, 6, 0.0, 1.0, v, &a), easeIn(curve, r));
            EXPECT_EQ(v, 0.0);
            EXPECT_EQ(a, 0.0);
        }
    }
}

TEST(Easing, HalfBlendAveragesWithTheSmoothStep)
{
    double vFull = 0.0;
    double aFull = 0.0;
    double vHalf = 0.0;
    double aHalf = 0.0;
    for (double r : {0.2, 0.6, 0.95}) {
        const double full = unifiedApproach(5, r, 0, 9, 1.0, 1.0, vFull, &aFull);
        const double half = unifiedApproach(5, r, 0, 9, 1.0, 0.5, vHalf, &aHalf);
        EXPECT_NEAR(half, 0.5 * full + 0.5 * smoothStep7(r), 1e-15);
    }
    // The smooth step is flat at its end and adds nothing to the end derivatives, so half the
    // blend leaves half of each. Both pairs still hold the values of the last loop pass.
    EXPECT_NEAR(vHalf, 0.5 * vFull, 1e-15);
    EXPECT_NEAR(aHalf, 0.5 * aFull, 1e-15);
    // The acceleration pointer may be left out.
    EXPECT_EQ(unifiedApproach(5, 1.0, 0, 9, 1.0, 0.5, vHalf), 1.0);
}

TEST(Easing, EndDerivativesMatchTheCurve)
{
    // The reported end velocity and acceleration are those of the curve itself.
    const double h = 1e-4;
    double v = 0.0;
    double a = 0.0;
    unifiedApproach(6, 1.0, 3, 10, 0.8, 1.5, v, &a);
    double ignore = 0.0;
    const double p0 = unifiedApproach(6, 1.0, 3, 10, 0.8, 1.5, ignore);
    const double p1 = unifiedApproach(6, 1.0 - h, 3, 10, 0.8, 1.5, ignore);
    const double p2 = unifiedApproach(6, 1.0 - 2.0 * h, 3, 10, 0.8, 1.5, ignore);
    // One-sided three-point difference: it uses 1, 1 - h and 1 - 2h, so it never samples beyond
    // the end of the approach.
    EXPECT_NEAR(v, (3.0 * p0 - 4.0 * p1 + p2) / (2.0 * h), 1e-6);
    // This second difference is really centred on 1 - h, so its error shrinks only in proportion
    // to h. That is why the tolerance is relative to the acceleration and much looser than the one
    // for the velocity.
    EXPECT_NEAR(a, (p0 - 2.0 * p1 + p2) / (h * h), 2e-3 * std::fabs(a));
}

// The default plan: preset 0 (Product Reveal - Naturel), rebound 35 %, amplitude 100 %, 1920 x 1080.
TEST(DefaultPlanFigures, StartPoseSpringAndSettle)
{
    const creative::Plan plan = planOf(creative::Controls{}, 3.0);
    const Controls& k = plan.controls;
    const State start = startPose(k);
    EXPECT_NEAR(start.y - k.endPoint.y, 0.055, 1e-12);
    EXPECT_NEAR(k.endScale - start.scale, 0.12, 1e-12);
    EXPECT_NEAR(start.angle - k.endAngle, 2.0, 1e-12);
    EXPECT_EQ(start.x, k.endPoint.x);

    const double distance = poseDistance(start, k);
    EXPECT_NEAR(distance, 0.0611, 5e-5);

    double endVelocity = 0.0;
    // The velocity is per unit of approach progress; dividing it by the arrival below makes it per
    // second, which is what the spring takes.
    unifiedApproach(k.approachKind, 1.0, k.easeCurve, k.presetStyle, 1.0, k.approachBlend, endVelocity);
    EXPECT_NEAR(endVelocity, 0.359, 5e-4);

    const SpringParameters sp = springDynamics(k.approachKind, k.presetStyle, k.peakTime, 20.0, endVelocity / k.arrival,
                                               distance, k.reboundStrength, false);
    // The three figures belong together: 4.63 squared plus 1.73 squared is about 4.94 squared. The
    // damping ratio 4.63 / 4.94 is about 0.94, so the default spring hardly swings.
    EXPECT_NEAR(sp.omega, 4.94, 5e-3);
    EXPECT_NEAR(sp.delta, 4.63, 5e-3);
    EXPECT_NEAR(sp.omegaD, 1.73, 5e-3);

    EXPECT_NEAR(recommendedSettle(k), 1.790, 5e-4);
    // Exact equality: asking again with controls that already carry the settle must not shift the
    // result.
    EXPECT_EQ(k.settle, recommendedSettle(k));
}

TEST(Spring, FullReboundDividesTheDampingTargetByTwoAndAHalf)
{
    // With a huge arrival energy the damping ratio reaches its target: delta / omega = zeta.
    struct Case {
        int kind;
        int style;
    };
    for (const Case& c : {Case{5, 9}, Case{5, 0}, Case{6, 10}, Case{4, 6}, Case{6, 0}}) {
        SCOPED_TRACE(c.kind * 100 + c.style);
        const double zeta0 = approachTuning(c.kind, c.style).dampingTarget;
        const SpringParameters one = springDynamics(c.kind, c.style, 0.3, 5.0, 1e7, 1.0, 1.0, false);
        const SpringParameters two = springDynamics(c.kind, c.style, 0.3, 5.0, 1e7, 1.0, 2.0, false);
        const SpringParameters more = springDynamics(c.kind, c.style, 0.3, 5.0, 1e7, 1.0, 9.0, false);
        EXPECT_NEAR(one.delta / one.omega, zeta0, 1e-6);
        // The ratio has a floor of 0.035, which takes over for targets below 0.035 x 2.5 = 0.0875.
        EXPECT_NEAR(two.delta / two.omega, std::max(zeta0 / 2.5, 0.035), 1e-6);
        EXPECT_EQ(more.delta, two.delta);  // the rebound counts up to 200 %
    }
}

TEST(Spring, SlowArrivalStaysNearCriticalDamping)
{
    // Speed times distance is only 1e-8 here, so even the full rebound of 2.0 cannot make the
    // block swing.
    const SpringParameters sp = springDynamics(5, 0, 0.3, 5.0, 1e-6, 0.01, 2.0, false);
    EXPECT_NEAR(sp.delta / sp.omega, 0.98, 1e-6);
}

TEST(Spring, FixedSettleDecaysWithinTheWindow)
{
    // A user-set settle: the swing falls to 0.00005 of unit energy within theta of the window.
    const double W = 2.0;
    const double speed = 3.0;
    const double distance = 0.2;
    const SpringParameters sp = springDynamics(5, 0, 0.3, W, speed, distance, 1.0, true);
    const double theta = approachTuning(5, 0).settleThreshold;
    // With these inputs e is 3 x 0.2 = 0.6; divided by omegaD it is the size of the swing before
    // any decay.
    const double e = speed * distance;
    EXPECT_NEAR(e / sp.omegaD * std::exp(-sp.delta * W * theta), 0.00005, 1e-12);
    EXPECT_NEAR(sp.omega, std::hypot(sp.omegaD, sp.delta), 1e-12);
}

// Rebound is a strength here, 1.0 for 100 %, while the creative controls take it in percent.
struct ProgressCase {
    int kind;
    int curve;
    int style;
    bool fixed;
    double arrival;
    double settle;
    double rebound;
    double blend;
};

class CharacterProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(CharacterProgressTest, RestsAtOneAndJoinsTheApproachSmoothly)
{
    const ProgressCase c = GetParam();
    const double P = 0.25;
    const double d = 0.08;
    // Fixes everything but the time, so that the join helpers can probe the progress as a plain
    // function of t.
    auto p = [&](double t) {
        return characterProgress(c.kind, c.curve, c.style, c.fixed, t, c.arrival, P, c.settle, 1.0, d, c.blend,
                                 c.rebound);
    };
    EXPECT_EQ(p(0.0), 0.0);
    EXPECT_EQ(p(-1.0), 0.0);
    // Exactly one, not nearly: the decaying spring must leave no remainder once the window closes.
    EXPECT_EQ(p(c.arrival + c.settle), 1.0);
    EXPECT_EQ(p(c.arrival + c.settle + 5.0), 1.0);
    EXPECT_NE(p(c.arrival + 0.5 * c.settle), 1.0);  // still moving inside the window

    // Continuity at the arrival in value, velocity and acceleration.
    EXPECT_EQ(p(c.arrival), 1.0);
    test::expectSmoothJoin(p, c.arrival, 1e-6, 0.1 * c.arrival);
    const test::JoinJumps j = test::joinJumps(p, c.arrival, 5e-5);
    // Without this check, a block that stopped dead at the arrival could pass the join test with
    // nothing to join.
    EXPECT_GT(j.velocityScale, 0.01);  // the spring really takes over a moving block
}

// The cases cover kinds 4, 5 and 6, free and user-set settles, and blends below one. The first
// takes the default plan's 35 % rebound and 1.79 s settle.
INSTANTIATE_TEST_SUITE_P(Approaches, CharacterProgressTest,
                         ::testing::Values(ProgressCase{4, 0, 6, false, 0.65, 1.79, 0.35, 1.0},
                                           ProgressCase{5, 0, 9, false, 0.2, 2.5, 2.0, 1.0},
                                           ProgressCase{6, 0, 10, true, 0.5, 1.0, 1.0, 1.0},
                                           ProgressCase{5, 3, 11, false, 1.2, 0.8, 0.946, 0.6},
                                           ProgressCase{4, 1, 0, true, 2.0, 4.0, 0.55, 0.2}));

TEST(RecommendedSettle, IsZeroOrWithinItsBounds)
{
    // Zero is a valid answer for each combination, so a function that returned nothing but zero
    // would pass the loop. The count rules that out.
    int positive = 0;
    for (int preset = 0; preset < 18; ++preset) {
        for (int material : {0, 1, 2, 3, 4}) {
            for (double rebound : {0.0, 0.5, 5.0, 35.0, 100.0, 200.0}) {
                for (double arrival : {0.05, 0.65, 20.0}) {
                    for (double amplitude : {0.0, 1.0, 100.0, 400.0}) {
                        creative::Controls c = test::presetControls(preset);
                        c.material = material;
                        c.rebound = rebound;
                        c.arrival = arrival;
                        c.amplitude = amplitude;
                        c.totalDuration = 0.0;
                        // A 60 s clip has room for the longest arrival plus the longest settle, 20
                        // + 12 = 32 s.
                        const double s = recommendedSettle(planOf(c, 60.0).controls);
                        EXPECT_TRUE(s == 0.0 || (s >= 0.08 && s <= 12.0)) << s;
                        positive += s > 0.0;
                    }
                }
            }
        }
    }
    EXPECT_GT(positive, 100);
}

}  // namespace
}  // namespace kinova
