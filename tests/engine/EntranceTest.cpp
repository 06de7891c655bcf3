/*
 * Checks the entrance pose at times counted in seconds from the start of the motion: the recoil,
 * the fade, the lower limit on scale, the cartoon timing and the manual mode. Each test resolves
 * creative controls into a plan for a 4 s clip, derives a MotionTiming from it, and samples the
 * pose with both. Exact comparisons are used where a value must be hit precisely, such as zero
 * opacity; computed values get a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "engine/Entrance.h"
#include "engine/Timing.h"

namespace kinova {
namespace {

using test::planOf;

TEST(Entrance, AnticipationRecoilTakesAtMost35PercentOfTheArrival)
{
    creative::Controls c;
    c.anticipation = true;
    c.anticipationDuration = 0.5;
    c.arrival = 0.65;
    const Controls k = planOf(c, 4.0).controls;
    const MotionTiming tm = timing(4.0, 25.0, k);

    // The requested 0.5 s exceeds the cap of 0.35 * 0.65 = 0.2275 s, so the cap decides, and the
    // main motion gets the rest of the arrival.
    const double r = recoilDuration(tm, k);
    EXPECT_NEAR(r, 0.2275, 1e-12);
    // The main motion first reaches END 0.4225 s after the recoil.
    EXPECT_NEAR(tm.arrival - r, 0.4225, 1e-12);
    EXPECT_EQ(entrance(r + 0.4225, tm, k).progress, 1.0);
    EXPECT_LT(entrance(r + 0.4225 - 0.01, tm, k).progress, 1.0);
    EXPECT_LT(entrance(0.5 * r, tm, k).progress, 0.0);  // backward swing

    // A short recoil is kept as set.
    c.anticipationDuration = 0.1;
    // The first plan's timing still fits because the arrival is unchanged; 0.1 s lies below the
    // 0.2275 s cap.
    EXPECT_NEAR(recoilDuration(tm, planOf(c, 4.0).controls), 0.1, 1e-12);
}

TEST(Entrance, RecoilSwingsBack22PercentOfTheTravelAtMidRecoil)
{
    // A plain ease that starts at rest, so the joining terms vanish at mid-recoil.
    creative::Controls c = test::presetControls(12);  // Basic - Naturel: curve 1
    c.rebound = 0.0;
    c.anticipation = true;
    c.anticipationAmount = 100.0;
    c.anticipationDuration = 0.2;
    const Controls k = planOf(c, 4.0).controls;
    ASSERT_EQ(k.approachKind, 0);
    const MotionTiming tm = timing(4.0, 25.0, k);
    // Read back instead of assumed to be 0.2 s, since the cap depends on this preset's arrival.
    const double r = recoilDuration(tm, k);

    EXPECT_EQ(entrance(0.0, tm, k).progress, 0.0);  // starts exactly at START
    EXPECT_EQ(entrance(0.0, tm, k).x, k.startPoint.x);
    // Negative progress lies behind START, on the side away from END.
    EXPECT_NEAR(entrance(0.5 * r, tm, k).progress, -0.22, 1e-5);
    // Position follows the progress along START to END.
    const State mid = entrance(0.5 * r, tm, k);
    EXPECT_NEAR(mid.y, k.startPoint.y + mid.progress * (k.endPoint.y - k.startPoint.y), 1e-15);
}

TEST(Entrance, FadeInDuringTheRecoilThenFullyOpaque)
{
    creative::Controls c;
    c.anticipation = true;
    const Controls k = planOf(c, 4.0).controls;
    ASSERT_TRUE(k.fade);
    const MotionTiming tm = timing(4.0, 25.0, k);
    const double r = recoilDuration(tm, k);
    EXPECT_EQ(entrance(0.0, tm, k).opacity, 0.0);
    // The fade is complete at half the recoil, so a quarter of the recoil is its midpoint.
    EXPECT_NEAR(entrance(0.25 * r, tm, k).opacity, 0.5, 1e-12);
    EXPECT_EQ(entrance(0.5 * r, tm, k).opacity, 1.0);
    EXPECT_EQ(entrance(r + 0.01, tm, k).opacity, 1.0);
}

TEST(Entrance, FadeFollowsTheMilderTwinUntilTheArrival)
{
    const Controls k = planOf(creative::Controls{}, 4.0).controls;
    const MotionTiming tm = timing(4.0, 25.0, k);
    const State early = entrance(0.1, tm, k);
    EXPECT_GT(early.opacity, 0.0);
    EXPECT_LT(early.opacity, 1.0);
    EXPECT_GT(std::fabs(early.opacity - early.progress), 0.01);  // its own, milder curve
    EXPECT_EQ(entrance(k.arrival, tm, k).opacity, 1.0);
    EXPECT_EQ(entrance(-0.5, tm, k).opacity, 0.0);  // invisible before the delay
}

TEST(Entrance, ImpactStartsInvisibleAtZeroScale)
{
    const Controls k = planOf(test::presetControls(16), 4.0).controls;
    ASSERT_EQ(k.startScale, 0.0);
    const MotionTiming tm = timing(4.0, 25.0, k);
    EXPECT_EQ(entrance(0.0, tm, k).opacity, 0.0);
    // The start scale is 0, but the pose never reports less than 0.0001 here, so the block keeps a
    // nonzero size.
    EXPECT_EQ(entrance(0.0, tm, k).scale, 0.0001);
    EXPECT_EQ(entrance(0.5 * k.arrival, tm, k).opacity, 1.0);
}

TEST(Entrance, CartoonTimingBrakesIntoEnd)
{
    const Controls k = planOf(test::presetControls(15), 4.0).controls;
    ASSERT_TRUE(k.cartoonStyle);
    MotionTiming tm = timing(4.0, 25.0, k);
    // With an arrival of 1 s, the times below are also fractions of the arrival.
    tm.arrival = 1.0;
    // Progress e / 0.84 of the remapped time: a straight run in the middle, a stop at 1.
    EXPECT_NEAR(baseEntrance(0.5, tm, k).progress, (0.5 - 0.06) / 0.84, 1e-12);
    EXPECT_NEAR(baseEntrance(1.0, tm, k).progress, 1.0, 1e-15);
    // Speed builds up over the first 0.12, where e = 0.12 * (u^3 - u^4 / 2) with u = t / 0.12. At
    // 0.06, u is 0.5 and e is 0.01125, a progress of about 0.0134. At the end of the ramp e is
    // 0.06, which is 0.06 behind the clock; that lag is the term subtracted at 0.5.
    EXPECT_NEAR(baseEntrance(0.06, tm, k).progress, 0.12 * (0.125 - 0.5 * 0.0625) / 0.84, 1e-12);
}

TEST(Entrance, ManualFollowsProgressLinearly)
{
    creative::Controls c;
    c.workflow = 1;
    c.progress = 50.0;
    const Controls k = planOf(c, 4.0).controls;
    const MotionTiming tm = timing(4.0, 25.0, k);
    // Times before the start and long after the arrival must give the same pose, because the
    // progress control replaces the clock.
    for (double t : {-1.0, 0.0, 0.3, 10.0}) {
        const State s = entrance(t, tm, k);
        EXPECT_NEAR(s.y, 0.5 * (k.startPoint.y + k.endPoint.y), 1e-15);
        EXPECT_NEAR(s.scale, 0.5 * (k.startScale + k.endScale), 1e-15);
        EXPECT_EQ(s.opacity, 1.0);
    }
}

}  // namespace
}  // namespace kinova
