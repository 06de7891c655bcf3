#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "engine/Deformation.h"
#include "engine/GelLoad.h"
#include "engine/MaterialResponse.h"
#include "engine/RigidPose.h"
#include "engine/SoftBody.h"
#include "engine/creative/CreativeEvaluate.h"

namespace kinova {
namespace {

using test::planOf;
using test::poseAt;

Controls softControls(bool cartoon = false)
{
    Controls c;
    c.deformation = true;
    c.deformationAmount = 1.0;
    c.materialSoftness = 0.3;
    c.aspect = 1.0;
    c.cartoonStyle = cartoon;
    c.startPoint = {0.2, 0.5};
    c.endPoint = {0.8, 0.5};
    return c;
}

State at(double x, double progress = 0.5)
{
    State s;
    s.x = x;
    s.y = 0.5;
    s.scale = 1.0;
    s.progress = progress;
    return s;
}

TEST(SoftBody, LagFollowsTheSoftness)
{
    // lag = 0.03 + 0.05 min(softness, 1) with softness = 0.3 + 0.5 x rebound fraction: 0.045 s at
    // rebound 0, 0.07 s at 100 %, the 0.08 s ceiling from 140 % on.
    struct Case {
        double rebound;
        double lag;
    };
    for (const Case& c : {Case{0.0, 0.045}, Case{100.0, 0.07}, Case{140.0, 0.08}, Case{200.0, 0.08}}) {
        creative::Controls cc;
        cc.rebound = c.rebound;
        EXPECT_NEAR(softBodyLag(planOf(cc, 3.0).controls), c.lag, 1e-15) << c.rebound;
    }
    Controls negative;
    negative.materialSoftness = -1.0;
    EXPECT_EQ(softBodyLag(negative), 0.03);
}

TEST(SoftBody, OffOrZeroAmountLeavesThePoseAlone)
{
    for (bool on : {false, true}) {
        Controls c = softControls(true);
        c.deformation = on;
        c.deformationAmount = on ? 0.0 : 1.0;
        State p = at(0.5, 0.95);
        p.strain = {0.3, 0.2};
        applySoftBody(p, at(0.45), at(0.3), c);
        EXPECT_EQ(p.strain.a, 0.3);
        EXPECT_EQ(p.pivot.x, 0.0);
    }
    // Through evaluate: no deformation, no strain and no pivot.
    creative::Controls cc = test::presetControls(15);
    cc.deformation = false;
    const Controls k = planOf(cc, 3.0).controls;
    for (double t : {0.01, 0.03, 0.05, 0.5}) {
        const State s = poseAt(k, t, 3.0);
        EXPECT_EQ(test::length(s.strain), 0.0);
        EXPECT_EQ(s.pivot.x, 0.0);
    }
}

TEST(SoftBody, SpeedStretchesAndBrakingSquashes)
{
    const Controls c = softControls();
    State cruising = at(0.5);
    applySoftBody(cruising, at(0.45), at(0.4), c);
    EXPECT_GT(cruising.strain.a, 0.0);
    EXPECT_NEAR(cruising.strain.b, 0.0, 1e-15);

    State braking = at(0.5);
    applySoftBody(braking, at(0.48), at(0.4), c);
    EXPECT_LT(braking.strain.a, 0.0);

    // Motion along y stretches along y: a negative first component.
    State rising = at(0.5);
    State r1 = rising;
    State r2 = rising;
    r1.y = 0.45;
    r2.y = 0.4;
    applySoftBody(rising, r1, r2, c);
    EXPECT_LT(rising.strain.a, 0.0);
}

TEST(SoftBody, OneSampleNeverExceedsItsGain)
{
    for (bool cartoon : {false, true}) {
        for (double amount : {0.25, 1.0, 10.0}) {
            Controls c = softControls(cartoon);
            c.deformationAmount = amount;
            const double G = (cartoon ? 0.16 : 0.065) * amount;
            double longest = 0.0;
            for (double jump : {0.001, 0.05, 0.3, 3.0, 300.0}) {
                // A hard braking, the case every material deforms in.
                State p = at(0.5 + jump, 0.99);
                State p1 = at(0.5 + 0.9 * jump, 0.99);
                p1.angle = 90.0 * jump;
                applySoftBody(p, p1, at(0.5 - jump, 0.99), c);
                longest = std::max(longest, test::length(p.strain));
                EXPECT_LE(test::length(p.strain), G * (1.0 + 1e-12));
            }
            EXPECT_GT(longest, 0.99 * G);  // violent motion saturates at the gain
        }
    }
}

TEST(SoftBody, CartoonSquashesOnlyInItsFinalBraking)
{
    const Controls c = softControls(true);
    State early = at(0.7, 0.8);
    applySoftBody(early, at(0.68), at(0.6), c);
    EXPECT_EQ(test::length(early.strain), 0.0);
    EXPECT_LT(early.pivot.x, 0.0);  // the centre sits behind the block

    // From 37/42 on the braking deforms the car: -0.8 g (M, Q) leaves it stretched along the
    // travel, pivoting behind, as if the body ran on past its wheels.
    State late = at(0.7, 37.0 / 42.0);
    applySoftBody(late, at(0.68), at(0.6), c);
    EXPECT_GT(late.strain.a, 0.0);
    EXPECT_NEAR(late.strain.b, 0.0, 1e-15);

    // Accelerating before the gate gives nothing either.
    State pushing = at(0.7, 0.95);
    applySoftBody(pushing, at(0.6), at(0.55), c);
    EXPECT_EQ(test::length(pushing.strain), 0.0);

    // Through evaluate (classic, so no filter smears it): no strain before 37/42 of the progress.
    creative::Controls cc = test::presetControls(15);
    cc.material = 0;
    cc.deformationSmooth = 0.0;
    const Controls k = planOf(cc, 3.0).controls;
    int gated = 0;
    int squashed = 0;
    for (int i = 0; i <= 200; ++i) {
        const State s = poseAt(k, 0.001 * i, 3.0);
        if (s.progress < kCartoonBrakeStart) {
            EXPECT_EQ(test::length(s.strain), 0.0) << s.progress;
            ++gated;
        } else if (test::length(s.strain) > 1e-6) {
            ++squashed;
        }
    }
    EXPECT_GT(gated, 10);
    EXPECT_GT(squashed, 0);
}

TEST(MaterialResponse, FilterConstants)
{
    struct Case {
        int material;
        double smooth;
        double zeta;
        double omega;
        int samples;
        double ringingHz;  // damped frequency / 2 pi, 0 for no ringing
    };
    const double twoPi = 6.28318530717958647692;
    for (const Case& c :
         {Case{2, 0.0, 1.0, 28.0, 64, 0.0}, Case{3, 0.0, 0.29, 23.0, 162, 3.50}, Case{4, 0.0, 0.21, 15.0, 343, 2.33},
          Case{4, 1.0, 0.21, 10.0, 515, 1.56}, Case{3, -1.0, 0.29, 23.0, 162, 3.50}}) {
        SCOPED_TRACE(c.material * 10 + c.smooth);
        const MaterialResponse r = materialResponse(c.material, c.smooth);
        EXPECT_EQ(r.zeta, c.zeta);
        EXPECT_NEAR(r.omega, c.omega, 1e-12);
        EXPECT_EQ(r.samples, c.samples);
        EXPECT_NEAR(r.dt * r.samples, r.window, 1e-15);
        if (c.ringingHz > 0.0) {
            EXPECT_NEAR(r.omega * std::sqrt(1.0 - r.zeta * r.zeta) / twoPi, c.ringingHz, 5e-3);
        }
    }
    // The last 20 % of the window fades out; the last sample weighs almost nothing.
    const MaterialResponse rubber = materialResponse(3, 0.0);
    EXPECT_LT(std::fabs(responseWeight(rubber, rubber.samples - 1)), 1e-6);
    EXPECT_NEAR(responseWeight(rubber, 10), rubber.dt * impulseResponse(rubber, rubber.dt * 10.5), 1e-15);
}

int signChangesAfterStop(int material)
{
    creative::Controls c = test::presetControls(4);  // Slide Left, plain ease
    c.rebound = 0.0;
    c.material = material;
    c.deformation = true;
    c.deformationAmount = 100.0;
    const Controls k = planOf(c, 6.0).controls;
    const double stopped = k.arrival + 2.0 * softBodyLag(k);  // the rigid strain is zero from here
    int changes = 0;
    double previous = 0.0;
    for (int i = 0; i <= 250; ++i) {
        const double a = poseAt(k, stopped + 0.01 * i, 6.0).strain.a;
        if (std::fabs(a) < 1e-7) continue;
        if (previous != 0.0 && (a > 0.0) != (previous > 0.0)) ++changes;
        previous = a;
    }
    EXPECT_NE(previous, 0.0);  // there is something left to ring
    return changes;
}

TEST(MaterialResponse, SoupleSettlesWithoutRingingRubberAndJellyRing)
{
    EXPECT_EQ(signChangesAfterStop(2), 0);
    EXPECT_GE(signChangesAfterStop(3), 2);
    EXPECT_GE(signChangesAfterStop(4), 4);
}

TEST(MaterialResponse, ClassicSmoothingAveragesTheLastSamples)
{
    creative::Controls c = test::presetControls(4);
    c.material = 0;
    c.deformation = true;
    c.deformationAmount = 100.0;
    c.deformationSmooth = 100.0;
    const Controls k = planOf(c, 3.0).controls;
    ASSERT_EQ(k.deformationSmooth, 1.0);
    for (double t : {0.2, 0.45, 0.7}) {
        PoseContext ctx(k, 3.0, 25.0);
        const double lag = softBodyLag(k);
        double a = softSample(ctx, t, lag).strain.a;
        double weights = 1.0;
        for (int i = 1; i < 12; ++i) {
            const double w = (1.0 - i / 12.0) * (1.0 - i / 12.0);
            a += w * softSample(ctx, t - 0.18 * i / 12.0, lag).strain.a;
            weights += w;
        }
        EXPECT_NEAR(poseAt(k, t, 3.0).strain.a, a / weights, 1e-14);
        EXPECT_NE(a / weights, softSample(ctx, t, lag).strain.a);
    }
}

Controls gelControls(double gelForce)
{
    creative::Controls c = test::presetControls(4);
    c.rebound = 0.0;
    c.material = 4;
    c.deformation = true;
    c.deformationAmount = 100.0;
    c.gelContinuous = true;
    c.gelForce = gelForce;
    return planOf(c, 10.0).controls;
}

TEST(ContinuousGel, KeepsItsShareOfTheLoadedStrain)
{
    const double late = 6.0;  // long after the stop: the filter has rung out
    const State full = poseAt(gelControls(100.0), late, 10.0);
    const State half = poseAt(gelControls(50.0), late, 10.0);
    const State none = poseAt(gelControls(0.0), late, 10.0);
    EXPECT_GT(test::length(full.gelStrain), 0.005);
    EXPECT_NEAR(half.gelStrain.a, 0.5 * full.gelStrain.a, 1e-12);
    EXPECT_NEAR(full.strain.a, full.gelStrain.a, 1e-9);  // nothing else is left
    EXPECT_EQ(test::length(none.gelStrain), 0.0);
    EXPECT_NEAR(test::length(none.strain), 0.0, 1e-9);

    // The kept strain is the strain of the load: a stretch along the slide.
    EXPECT_GT(full.gelStrain.a, 0.0);
    // Before anything moved, nothing is kept.
    EXPECT_EQ(test::length(poseAt(gelControls(100.0), 0.01, 10.0).gelStrain), 0.0);
}

TEST(ContinuousGel, OnlyForJelly)
{
    creative::Controls c = test::presetControls(4);
    c.material = 3;
    c.deformation = true;
    c.gelContinuous = true;
    const Controls k = planOf(c, 10.0).controls;
    EXPECT_FALSE(k.gelContinuous);
    EXPECT_EQ(test::length(poseAt(k, 6.0, 10.0).gelStrain), 0.0);
}

// One gel fed a saturated sample, then a second sample whose length differs from it by the given
// share: only a step beyond rounding counts as growing and loads the gel further.
TEST(ContinuousGel, GrowsOnlyBeyondRounding)
{
    const struct {
        const char* name;
        double relativeStep;
        bool loads;
    } cases[] = {
        {"two ulps longer", 2.3e-16, false}, {"eight ulps longer", 1e-15, false}, {"equal", 0.0, false},
        {"shorter", -1e-6, false},           {"a millionth longer", 1e-6, true},  {"a tenth longer", 0.1, true},
    };
    const double saturated = 0.449;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GelLoad gel(6.9);
        gel.feed({saturated, 0.0}, 1.0 / kGelSampleRate);
        const Strain kept = gel.offset;
        // The second sample points elsewhere: a load that turned, as when the block swings.
        const double m = saturated * (1.0 + c.relativeStep);
        gel.feed({0.0, m}, 1.0 / kGelSampleRate);
        if (c.loads) {
            EXPECT_GT(gel.offset.b, 0.1);
        } else {
            EXPECT_EQ(gel.offset.a, kept.a);
            EXPECT_EQ(gel.offset.b, kept.b);
        }
    }
}

// A saturated strain that turns while its length stays the same to the ulp: the kept gel must
// not move with the direction from one instant to the next.
TEST(ContinuousGel, SaturatedStrainTurningLeavesNoJump)
{
    creative::Controls c;
    c.usage = 3;
    c.arrival = 0.454258309104686;
    c.rebound = 13.315343904837977;
    c.exitDuration = 6.927674414947309;
    c.customStart = true;
    c.startPosition = {-514.5490657959622, -19.44315458204835};
    c.startAngle = -49.12958155313676;
    c.endPosition = {1095.111992891519, 657.4101809070194};
    c.endAngle = -88.33240488403513;
    c.deformation = true;
    c.deformationAmount = 691.4925987345196;
    c.material = 4;
    c.gelContinuous = true;
    const double clip = 0.27274597212497953, rate = 25.0, width = 720.0, height = 576.0;
    const double t0 = 0.046929674561572154;

    double worst = 0.0, worstAt = 0.0;
    State previous = creative::evaluate(t0 - 0.035, clip, rate, width, height, c);
    for (int i = 1; i <= 950; ++i) {
        const double t = t0 - 0.035 + i * 1e-4;
        const State s = creative::evaluate(t, clip, rate, width, height, c);
        const double step = std::hypot(s.gelStrain.a - previous.gelStrain.a, s.gelStrain.b - previous.gelStrain.b);
        if (step > worst) {
            worst = step;
            worstAt = t;
        }
        previous = s;
    }
    // A tenth of a millisecond apart the kept strain may only drift; a visible jump is 0.01 or more.
    EXPECT_LT(worst, 1e-3) << "at " << worstAt;
}

}  // namespace
}  // namespace kinova
