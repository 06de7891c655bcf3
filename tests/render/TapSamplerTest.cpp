/*
 * Checks that the poses sampled for rendering agree with the engine's own evaluate, and that the
 * strain and effect strengths built on them stay within their rules. A test fills a MotionScene
 * with a range and controls, then either builds a RigidMotion from its plan or asks it for a
 * TapSampler made for one frame time. That sampler answers for other times too, as a rigid pose
 * through stateAt or a soft one through tapState. The radial and chromatic strengths are read one
 * step later, from the settings composed with such a sampler. Times are in frames, except for
 * softStateAt, which takes seconds.
 */
#include "render/TapSampler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "MotionScene.h"
#include "engine/Evaluate.h"
#include "engine/creative/Resolve.h"
#include "render/ComposeSettings.h"
#include "render/RigidMotion.h"

namespace kinova::render {
namespace {

using test::MotionScene;

// Zero only when both strain components are zero, so comparing it with exactly 0.0 proves that a
// pose is undeformed.
double strainLength(const State& s) { return std::hypot(s.strain.a, s.strain.b); }

void expectSamePose(const State& a, const State& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.scale, b.scale, tolerance);
    // The angle gets a hundred times the slack of the other fields: a tolerance of 1e-9 allows
    // 1e-7 here.
    EXPECT_NEAR(a.angle, b.angle, tolerance * 100);
    EXPECT_NEAR(a.opacity, b.opacity, tolerance);
    EXPECT_NEAR(a.progress, b.progress, tolerance);
    EXPECT_NEAR(a.strain.a, b.strain.a, tolerance);
    EXPECT_NEAR(a.strain.b, b.strain.b, tolerance);
    EXPECT_NEAR(a.pivot.x, b.pivot.x, tolerance);
    EXPECT_NEAR(a.pivot.y, b.pivot.y, tolerance);
    EXPECT_EQ(a.departing, b.departing);
    EXPECT_NEAR(a.gelStrain.a, b.gelStrain.a, tolerance);
    EXPECT_NEAR(a.gelStrain.b, b.gelStrain.b, tolerance);
}

// Compares with ASSERT_EQ and no tolerance, so RigidMotion has to reproduce evaluate to the last
// bit. Reordering its floating-point arithmetic can be enough to fail this test. Deformation and
// continuous gel are switched off in the plan because RigidMotion covers the rigid part alone.
TEST(RigidMotion, GivesExactlyTheEnginesRigidEvaluation)
{
    struct Case {
        const char* name;
        int preset, usage, movement;
        bool path;
    } cases[] = {
        {"product reveal entrance", 0, 1, 0, false},
        {"elastic pop with exit and loop", 3, 3, 1, false},
        {"camera push exit only", 9, 2, 0, false},
        {"cartoon car on a path with exit", 15, 3, 0, true},
        {"impact", 16, 1, 4, false},
        {"rotative elastic move", 17, 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotionScene scene(c.preset);
        scene.range = {10.0, 130.0};
        scene.controls.usage = c.usage;
        scene.controls.movement = c.movement;
        scene.controls.pathEnabled = c.path;
        Controls rigid = scene.plan();
        rigid.deformation = false;
        rigid.gelContinuous = false;
        RigidMotion motion(rigid, scene.range.min, scene.range.max, scene.fps);
        // The range is 10 to 130, so the sweep also covers ten frames before it and ten after it.
        // The step of 0.37 lands mostly between whole frames, and one RigidMotion serves the whole
        // sweep.
        for (double x = 0.0; x <= 140.0; x += 0.37) {
            const State a = motion.at(x);
            const State b = evaluate(x, scene.range.min, scene.range.max, scene.fps, rigid);
            ASSERT_EQ(a.x, b.x) << x;
            ASSERT_EQ(a.y, b.y) << x;
            ASSERT_EQ(a.scale, b.scale) << x;
            ASSERT_EQ(a.angle, b.angle) << x;
            ASSERT_EQ(a.opacity, b.opacity) << x;
            ASSERT_EQ(a.progress, b.progress) << x;
            ASSERT_EQ(a.strain.a, b.strain.a) << x;
            ASSERT_EQ(a.strain.b, b.strain.b) << x;
            ASSERT_EQ(a.departing, b.departing) << x;
            ASSERT_EQ(a.exitProgress, b.exitProgress) << x;
        }
    }
}

// With the range starting at 0 and an exit whose target does not depend on the deformation, the
// render-side soft body samples the same poses as the engine's own evaluation.
TEST(TapSampler, SoftBodyOfATapMatchesTheEngine)
{
    struct Case {
        const char* name;
        int preset, material, usage;
        double smooth;
        bool gel;
    } cases[] = {
        {"classic", 0, 0, 1, 0.0, false},         {"classic smoothed", 0, 0, 1, 60.0, false},
        {"souple", 0, 2, 1, 0.0, false},          {"caoutchouc smoothed", 1, 3, 3, 30.0, false},
        {"gelee with exit", 0, 4, 3, 0.0, false}, {"gelee continuous", 0, 4, 1, 0.0, true},
        {"cartoon car", 15, 3, 1, 0.0, false},    {"impact classic", 16, 0, 1, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotionScene scene(c.preset);
        scene.range = {0.0, 96.0};
        scene.controls.material = c.material;
        scene.controls.usage = c.usage;
        scene.controls.deformation = true;
        scene.controls.deformationAmount = 80.0;
        scene.controls.deformationSmooth = c.smooth;
        scene.controls.gelContinuous = c.gel;
        const Controls full = scene.plan();
        // Without this check a plan that dropped the deformation would let two rigid poses match,
        // and the case would pass without testing the soft body.
        ASSERT_TRUE(full.deformation);
        for (double a : {3.0, 7.5, 11.0, 14.0, 17.25, 22.0, 30.0, 61.0, 80.0, 90.5}) {
            SCOPED_TRACE(a);
            const auto sampler = scene.sampler(a);
            // The limits 0.0 and 96.0 repeat scene.range and have to change together with it,
            // otherwise the two sides evaluate different moves.
            expectSamePose(sampler->tapState(a, false), evaluate(a, 0.0, 96.0, 24.0, full), 1e-9);
        }
    }
}

TEST(TapSampler, AnUndeformedPlanGivesTheRigidPose)
{
    MotionScene scene(0);
    scene.controls.deformation = false;
    const auto sampler = scene.sampler(7.0);
    for (double a : {2.0, 7.0, 12.5}) {
        const State tap = sampler->tapState(a, false);
        EXPECT_EQ(tap.x, sampler->stateAt(a).x);
        EXPECT_EQ(strainLength(tap), 0.0);
    }
}

// The flag of tapState separates two strains. With false it gives the deformation that is shown,
// which is zero here because the control is off; with true it gives a strain that exists only for
// the physical effects to react to.
TEST(TapSampler, PhysicalModeReactsToAVirtualDeformation)
{
    MotionScene scene(0);
    scene.controls.deformation = false;
    const auto sampler = scene.sampler(8.0);
    double shown = 0.0, virtualStrain = 0.0;
    for (double a = 1.0; a < 24.0; a += 1.0) {
        shown = std::max(shown, strainLength(sampler->tapState(a, false)));
        virtualStrain = std::max(virtualStrain, strainLength(sampler->tapState(a, true)));
        // softStateAt takes seconds, hence the division: frame 12 is asked for as 0.5.
        EXPECT_EQ(strainLength(sampler->softStateAt(a / 24.0, false)), 0.0);
    }
    EXPECT_EQ(shown, 0.0);
    EXPECT_GT(virtualStrain, 0.001);
}

// Material 1 has to win over both the deformation switch and an amount of 300, and it suppresses
// the virtual strain as well as the shown one.
TEST(TapSampler, RigideNeverDeforms)
{
    MotionScene scene(2);
    scene.controls.material = 1;
    scene.controls.deformation = true;
    scene.controls.deformationAmount = 300.0;
    const auto sampler = scene.sampler(8.0);
    for (double a = 0.0; a < 30.0; a += 0.5) {
        EXPECT_EQ(strainLength(sampler->tapState(a, false)), 0.0) << a;
        EXPECT_EQ(strainLength(sampler->tapState(a, true)), 0.0) << a;
    }
}

TEST(TapSampler, CartoonCarSquashesOnlyOnceItBrakes)
{
    MotionScene scene(15);
    scene.controls.deformation = true;
    scene.controls.deformationAmount = 100.0;
    const auto sampler = scene.sampler(0.0);
    double late = 0.0;
    for (double a = 0.0; a < 48.0; a += 0.25) {
        const State rigid = sampler->stateAt(a);
        const State tap = sampler->tapState(a, false);
        // The threshold is about 0.881 of the progress. Below it, and outside the exit, the strain
        // must be exactly zero; samples past it only feed the maximum, which shows that the squash
        // does happen.
        if (rigid.progress < 37.0 / 42.0 && !rigid.departing) {
            EXPECT_EQ(strainLength(tap), 0.0) << a;
        } else {
            late = std::max(late, strainLength(tap));
        }
    }
    EXPECT_GT(late, 0.01);
}

TEST(TapSampler, ContinuousGelKeepsItsLoadThroughTheRest)
{
    MotionScene scene(0);
    // The range lasts 90 seconds, or 2160 frames, so frames 720 and 1440 both lie deep in the
    // rest.
    scene.range = {0.0, 90.0 * 24.0};
    scene.controls.material = 4;
    scene.controls.deformation = true;
    scene.controls.deformationAmount = 100.0;
    scene.controls.gelContinuous = true;

    const auto sampler = scene.sampler(60.0 * 24.0);
    const State at30 = sampler->tapState(30.0 * 24.0, false);
    const State at60 = sampler->tapState(60.0 * 24.0, false);
    EXPECT_GT(std::hypot(at60.gelStrain.a, at60.gelStrain.b), 0.001);
    EXPECT_EQ(at60.strain.a, at30.strain.a);  // a still rest changes nothing
    EXPECT_EQ(at60.strain.b, at30.strain.b);

    // Animated parameters turn the skips off; with values that stay put the scan finds the same load.
    scene.hasKeys = true;
    // Another sampler is requested after hasKeys changes. The tolerance of 1e-12 leaves room for
    // rounding, since the scan reaches the load by a different route than the skip.
    const State scanned = scene.sampler(60.0 * 24.0)->tapState(60.0 * 24.0, false);
    EXPECT_NEAR(scanned.strain.a, at60.strain.a, 1e-12);
    EXPECT_NEAR(scanned.strain.b, at60.strain.b, 1e-12);

    scene.hasKeys = false;
    scene.controls.gelForce = 0.0;
    EXPECT_EQ(strainLength(scene.sampler(60.0 * 24.0)->tapState(60.0 * 24.0, false)), 0.0);
}

TEST(TapSampler, ExitOnlyGelSkipsTheRestBeforeTheExit)
{
    MotionScene scene(0);
    scene.range = {0.0, 20.0 * 24.0};
    scene.controls.usage = 2;
    scene.controls.material = 4;
    scene.controls.deformation = true;
    scene.controls.deformationAmount = 100.0;
    scene.controls.gelContinuous = true;
    // This is frame 477.6 of 480, so the long rest lies before it and the exit is under way, which
    // the departing check at the end confirms.
    const double late = 19.9 * 24.0;  // inside the exit
    const State skipped = scene.sampler(late)->tapState(late, false);
    scene.hasKeys = true;
    const State scanned = scene.sampler(late)->tapState(late, false);
    EXPECT_NEAR(skipped.strain.a, scanned.strain.a, 1e-12);
    EXPECT_NEAR(skipped.strain.b, scanned.strain.b, 1e-12);
    EXPECT_TRUE(skipped.departing);
}

// The radial and chromatic strengths of frame t, as the frame's settings carry them.
fx::Physical physicalAt(const MotionScene& scene, double t, const PhysicalControls& pc)
{
    // Only the physical controls are filled in; the rest of the frame's controls keep their
    // defaults.
    FrameControls controls;
    controls.physical = pc;
    return composeRenderSettings(t, false, controls, *scene.sampler(t)).physical;
}

// Strength of the radial blur at frame t with the given reaction and recovery.
double radialAt(MotionScene scene, double t, int reaction, double recovery)
{
    PhysicalControls pc;
    pc.radialBlur = true;
    pc.radialAmount = 100.0;
    pc.physicalReaction = reaction;
    pc.physicalRecovery = recovery;
    return physicalAt(scene, t, pc).radial;
}

TEST(TapSampler, PhysicalStrengthFollowsSquashAndSpeed)
{
    MotionScene scene(0);
    // At rest long after the settle: nothing.
    EXPECT_EQ(radialAt(scene, 200.0, 2, 0.12), 0.0f);
    // Flying in from thirty thousand pixels away: close to the 0.45 ceiling.
    MotionScene fast(12);
    // The distant start makes the entrance fast enough to drive the strength towards its ceiling.
    fast.controls.customStart = true;
    fast.controls.startPosition = {-30000.0, 0.0};
    double peak = 0.0;
    for (double t = 1.0; t < 14.0; t += 1.0) peak = std::max(peak, radialAt(fast, t, 1, 0.02));
    EXPECT_GT(peak, 0.3);
    // The strength is a float widened to double. The float nearest 0.45 is about 0.449999988, so a
    // value sitting at the ceiling still passes.
    EXPECT_LE(peak, 0.45);

    // A rigid block never squashes, but its speed still counts.
    MotionScene rigid(0);
    rigid.controls.material = 1;
    double squash = 0.0, speed = 0.0;
    for (double t = 1.0; t < 14.0; t += 1.0) {
        // Reaction 0 follows the squash alone and reaction 1 responds to speed, so on a rigid
        // block the first stays at zero while the second does not.
        squash = std::max(squash, radialAt(rigid, t, 0, 0.12));
        speed = std::max(speed, radialAt(rigid, t, 1, 0.12));
    }
    EXPECT_EQ(squash, 0.0);
    EXPECT_GT(speed, 0.01);

    // The chromatic aberration peaks at a third of the radial blur.
    PhysicalControls both;
    both.radialBlur = both.chromaticAberration = true;
    both.radialAmount = both.chromaticAmount = 100.0;
    MotionScene moving(0);
    const fx::Physical out = physicalAt(moving, 8.0, both);
    EXPECT_GT(out.radial, 0.0f);
    EXPECT_NEAR(out.chromatic, out.radial / 3.0f, 1e-6);
    // Turning the radial blur off must leave the chromatic strength exactly as it was: it is
    // derived from the motion, not from the radial result.
    both.radialBlur = false;
    const fx::Physical chromaticOnly = physicalAt(moving, 8.0, both);
    EXPECT_EQ(chromaticOnly.radial, 0.0f);
    EXPECT_EQ(chromaticOnly.chromatic, out.chromatic);
}

TEST(TapSampler, RecoveryWindowRunsFromSixHundredthsToOnePointEightSeconds)
{
    // At 24 frames per second the shortest window covers 1.44 frames and the longest 43.2, so from
    // frame 30 only a long one reaches back to the entrance.
    MotionScene scene(0);
    const double t = 30.0;                                                  // a while after the arrival
    EXPECT_EQ(radialAt(scene, t, 1, 0.001), radialAt(scene, t, 1, 0.019));  // both 0.06 s
    EXPECT_EQ(radialAt(scene, t, 1, 0.6), radialAt(scene, t, 1, 5.0));      // both 1.8 s
    EXPECT_NE(radialAt(scene, t, 1, 0.3), radialAt(scene, t, 1, 0.6));
    EXPECT_GT(radialAt(scene, t, 1, 0.6), radialAt(scene, t, 1, 0.02));  // the longer window reaches the motion
}

TEST(TapSampler, PlansAreResolvedOncePerTimeWhenAnimated)
{
    MotionScene scene(0);
    scene.hasKeys = true;
    int calls = 0;
    // The callback returns the same controls for any time, so the test depends on how often it is
    // called and not on what it returns.
    const creative::Controls c = scene.controls;
    TapSampler sampler(
        scene.setup(),
        [&](double) {
            ++calls;
            return c;
        },
        5.0);
    EXPECT_EQ(calls, 1);
    sampler.planAt(5.0);
    sampler.planAt(6.0);
    sampler.planAt(6.0);
    EXPECT_EQ(calls, 3);
    scene.hasKeys = false;
    // Without keys one resolved plan serves every time. Building this sampler raises the shared
    // count from 3 to 4, and the two requests at frame 9 add nothing.
    TapSampler still(
        scene.setup(),
        [&](double) {
            ++calls;
            return c;
        },
        5.0);
    still.planAt(9.0);
    still.stateAt(9.0);
    EXPECT_EQ(calls, 4);
}

}  // namespace
}  // namespace kinova::render
