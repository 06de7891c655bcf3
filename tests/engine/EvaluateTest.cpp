/*
 * Checks the complete pose over a clip: the wait before the delay, the entrance, the rest on END
 * and the exit. Apart from the zero-length test, which calls evaluate() directly, poses are
 * sampled through poseAt, which converts seconds to frames; the plan and the poses must therefore
 * be given the same clip duration. The exit is placed backwards from the end of the clip, starting
 * at the duration less the margin less the exit time, and many sampled times are chosen around
 * that moment.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "engine/Entrance.h"

namespace kinova {
namespace {

using test::planOf;
using test::poseAt;

TEST(Evaluate, ZeroLengthClipIsOneFrame)
{
    creative::Controls c;
    c.usage = 3;
    // At the default 25 fps, 0.04 s is exactly one frame, matching the range from 10 to 11 used as
    // the reference below.
    const Controls k = planOf(c, 0.04).controls;
    for (double frame : {0.0, 0.5, 1.0}) {
        const State a = evaluate(10.0 + frame, 10.0, 10.0, 25.0, k);
        const State b = evaluate(10.0 + frame, 10.0, 11.0, 25.0, k);
        // An end before the start must also count as one frame, otherwise the duration would be
        // negative.
        const State earlier = evaluate(10.0 + frame, 10.0, 3.0, 25.0, k);
        EXPECT_TRUE(test::allFinite(a));
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.opacity, b.opacity);
        EXPECT_EQ(earlier.y, b.y);
    }
}

TEST(Evaluate, ManualProgressIsTheMidpointAtAnyTime)
{
    creative::Controls c;
    c.workflow = 1;
    c.progress = 50.0;
    // Usage 3 and a loop movement would normally add an exit and a continuing motion; manual
    // progress has to override both, even at 8 s, past the end of the clip.
    c.usage = 3;
    c.movement = 1;
    const Controls k = planOf(c, 4.0).controls;
    for (double t : {0.0, 1.0, 3.9, 8.0}) {
        const State s = poseAt(k, t, 4.0);
        EXPECT_NEAR(s.x, 0.5 * (k.startPoint.x + k.endPoint.x), 1e-15);
        EXPECT_NEAR(s.y, 0.5 * (k.startPoint.y + k.endPoint.y), 1e-15);
        EXPECT_NEAR(s.angle, 0.5 * (k.startAngle + k.endAngle), 1e-15);
        EXPECT_EQ(s.opacity, 1.0);
        EXPECT_FALSE(s.departing);
    }
}

// Gives the preset both an entrance and an exit. In a 4 s clip with no margin, the 0.5 s exit runs
// from 3.5 s to 4 s, and the tests below rely on those times.
creative::Controls entranceAndExit(int preset)
{
    creative::Controls c = test::presetControls(preset);
    c.usage = 3;
    c.exitDuration = 0.5;
    c.margin = 0.0;
    return c;
}

TEST(Evaluate, ExitStartsWhereThePriorMotionIs)
{
    const Controls k = planOf(entranceAndExit(0), 4.0).controls;
    ASSERT_DOUBLE_EQ(k.exitTime, 0.5);
    EXPECT_FALSE(poseAt(k, 3.5 - 1e-6, 4.0).departing);
    // The exit's first instant already counts as departing, while a microsecond earlier does not.
    EXPECT_TRUE(poseAt(k, 3.5, 4.0).departing);
    EXPECT_NEAR(poseAt(k, 3.75, 4.0).exitProgress, 0.5, 1e-9);

    auto channel = [&](int i) {
        // The index is captured by value because the outer parameter is gone once this lambda is
        // returned; the controls are captured by reference and outlive it.
        return [&k, i](double t) {
            const State s = poseAt(k, t, 4.0);
            const double v[] = {s.x, s.y, s.scale, s.angle};
            return v[i];
        };
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Continuity is required in value, velocity and acceleration, so the exit has to take over
        // the motion under way instead of starting from a fixed pose. The angle gets a floor 100
        // times wider than the other channels.
        test::expectSmoothJoin(channel(i), 3.5, i == 3 ? 1e-4 : 1e-6, 0.05);
    }
}

TEST(Evaluate, FadedExitEndsFullyTransparent)
{
    for (int preset : {0, 1, 6, 12, 17}) {
        SCOPED_TRACE(preset);
        creative::Controls c = entranceAndExit(preset);
        c.fade = true;
        c.margin = 0.3;
        const Controls k = planOf(c, 4.0).controls;
        // The margin moves the exit to end at 3.7 s, so it runs from 3.2 s. The block must stay
        // transparent through the remaining 0.3 s, not reappear.
        const double end = 4.0 - 0.3;
        EXPECT_GT(poseAt(k, end - 0.05, 4.0).opacity, 0.0);
        EXPECT_EQ(poseAt(k, end, 4.0).opacity, 0.0);
        EXPECT_EQ(poseAt(k, end + 0.1, 4.0).opacity, 0.0);
        EXPECT_EQ(poseAt(k, 4.0, 4.0).opacity, 0.0);
    }
}

TEST(Evaluate, ShrinkingAndImpactExitScales)
{
    creative::Controls reveal = entranceAndExit(11);  // Scale Reveal
    reveal.fade = false;
    const Controls kr = planOf(reveal, 4.0).controls;
    EXPECT_EQ(poseAt(kr, 4.0, 4.0).scale, 0.0001);
    // Half a second past the clip the scale stays at its lower limit.
    EXPECT_EQ(poseAt(kr, 4.5, 4.0).scale, 0.0001);

    const Controls ki = planOf(entranceAndExit(16), 4.0).controls;  // Impact
    double lowest = 10.0;
    // Samples the whole exit, from 3.5 s to 4 s in steps of 5 ms, so that a dip below the final
    // scale partway through is caught as well as a wrong end value.
    for (int i = 0; i <= 100; ++i) lowest = std::min(lowest, poseAt(ki, 3.5 + 0.005 * i, 4.0).scale);
    EXPECT_GE(lowest, 0.86 * ki.endScale - 1e-12);
    EXPECT_NEAR(poseAt(ki, 4.0, 4.0).scale, 0.86 * ki.endScale, 1e-12);
}

TEST(Evaluate, SlideLeavesTheFrameAndBasicReturnsToStart)
{
    creative::Controls slide = entranceAndExit(4);  // Slide Left: travels to the right
    slide.fade = false;
    const Controls ks = planOf(slide, 4.0).controls;
    const State gone = poseAt(ks, 4.0, 4.0);
    // Here x is the block's centre as a fraction of the frame width, and the scale serves as its
    // width. With an end scale of 1, the centre has to pass 1.5.
    EXPECT_GT(gone.x - 0.5 * ks.endScale, 1.0);  // the block's left edge is past the right edge
    EXPECT_EQ(gone.opacity, 1.0);

    const Controls kb = planOf(entranceAndExit(12), 4.0).controls;  // Basic: back to START
    ASSERT_TRUE(kb.reverseExit);
    const State back = poseAt(kb, 4.0, 4.0);
    EXPECT_NEAR(back.x, kb.startPoint.x, 1e-12);
    EXPECT_NEAR(back.y, kb.startPoint.y, 1e-12);
    EXPECT_NEAR(back.scale, kb.startScale, 1e-12);
    EXPECT_NEAR(back.progress, 0.0, 1e-12);
}

TEST(Evaluate, ExitTensionStretchesOnlySpringyGestures)
{
    const Controls elastic = planOf(entranceAndExit(1), 4.0).controls;  // approach 5
    const Controls natural = planOf(entranceAndExit(0), 4.0).controls;  // approach 4, Classique
    // Both poses are taken 0.1 s into the exit, so the difference comes from the gesture and not
    // from the time.
    const State se = poseAt(elastic, 3.6, 4.0);
    const State sn = poseAt(natural, 3.6, 4.0);
    EXPECT_GT(test::length(se.exitStrain), 0.01);
    EXPECT_EQ(test::length(se.strain), test::length(se.exitStrain));  // rigid: the exit strain is the total
    EXPECT_EQ(test::length(sn.exitStrain), 0.0);
    EXPECT_EQ(test::length(poseAt(elastic, 3.0, 4.0).exitStrain), 0.0);  // only while departing
}

TEST(Evaluate, DepartingStrainIsCapped)
{
    struct Case {
        int preset;
        int material;
        double cap;
    };
    for (const Case& c : {Case{1, 3, 0.9}, Case{3, 4, 0.9}, Case{15, 3, 1.25}, Case{15, 0, 1.25}}) {
        // Makes one readable number of the case: preset 15 with material 0 is traced as 150.
        SCOPED_TRACE(c.preset * 10 + c.material);
        creative::Controls cc = entranceAndExit(c.preset);
        cc.material = c.material;
        cc.deformation = true;
        // Extreme deformation and exit force push the strain past the cap, so the test measures
        // the limit itself. The cap differs by preset and not by material: 1.25 for preset 15 with
        // either material, 0.9 for the other two.
        cc.deformationAmount = 1000.0;
        cc.exitForce = 200.0;
        const Controls k = planOf(cc, 4.0).controls;
        double longest = 0.0;
        for (int i = 0; i <= 50; ++i) {
            const State s = poseAt(k, 3.5 + 0.01 * i, 4.0);
            ASSERT_TRUE(s.departing);
            longest = std::max(longest, test::length(s.strain));
        }
        EXPECT_LE(longest, c.cap + 1e-12);
        // Without this lower bound, a strain that stayed small would pass without ever reaching
        // the cap; for 0.9 the longest sample must exceed 0.891.
        EXPECT_GT(longest, 0.99 * c.cap);  // the cap is what holds it
    }
}

TEST(Evaluate, ExitOnlyRestsOnEndUntilTheExit)
{
    creative::Controls c;
    c.usage = 2;
    // A bent path is enabled to show that it does not move the block off END while it rests.
    c.pathEnabled = true;
    c.pathControl1 = {300.0, 300.0};
    c.exitDuration = 0.5;
    const Controls k = planOf(c, 3.0).controls;
    // The exit starts at 3 - 0.5 = 2.5 s, so 2.49 is just before it.
    for (double t : {0.0, 1.0, 2.49}) {
        const State s = poseAt(k, t, 3.0);
        EXPECT_EQ(s.x, k.endPoint.x);
        EXPECT_EQ(s.y, k.endPoint.y);
        EXPECT_EQ(s.progress, 1.0);
        EXPECT_FALSE(s.departing);
    }
    EXPECT_TRUE(poseAt(k, 2.5, 3.0).departing);
}

TEST(Evaluate, BeforeTheDelayTheBlockWaitsInvisibleAtStart)
{
    creative::Controls c;
    c.delay = 1.0;
    const Controls k = planOf(c, 4.0).controls;
    const State s = poseAt(k, 0.5, 4.0);
    EXPECT_EQ(s.y, k.startPoint.y);
    EXPECT_EQ(s.scale, k.startScale);
    EXPECT_EQ(s.opacity, 0.0);
    // At 1.2 s the entrance has been running for 0.2 s.
    EXPECT_GT(poseAt(k, 1.2, 4.0).opacity, 0.0);
}

TEST(Evaluate, PathBendsTheEntranceAndLandsOnEnd)
{
    creative::Controls c;
    const Controls straight = planOf(c, 4.0).controls;
    c.pathEnabled = true;
    c.pathControl1 = {400.0, 0.0};
    c.pathControl2 = {400.0, 0.0};
    c.pathFollow = 100.0;
    const Controls curved = planOf(c, 4.0).controls;
    // The two plans differ only in the path settings, so the gap in x and the turn in angle both
    // come from the path.
    EXPECT_GT(poseAt(curved, 0.3, 4.0).x - poseAt(straight, 0.3, 4.0).x, 0.01);
    EXPECT_NE(poseAt(curved, 0.3, 4.0).angle, poseAt(straight, 0.3, 4.0).angle);
    const State rest = poseAt(curved, 3.9, 4.0);
    EXPECT_NEAR(rest.x, curved.endPoint.x, 1e-9);
    // Following the path turns the block on the way, but that turn has to be gone at rest, leaving
    // the plan's own end angle.
    EXPECT_NEAR(rest.angle, curved.endAngle, 1e-9);
}

}  // namespace
}  // namespace kinova
