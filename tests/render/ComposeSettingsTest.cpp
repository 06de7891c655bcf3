/*
 * Checks how the render settings for one frame are built from a motion scene, the frame controls
 * and a time. The shutter length comes first, the tap count follows from it, and the taps' times
 * decide which poses and shocks go into the record. Some tests call those steps directly with
 * hand-worked numbers; others compose a whole frame and compare the record with the sampler, with
 * a second composition or with the tap transform. Many comparisons are exact or bytewise, so a
 * change that merely reorders floating-point work can fail them.
 */
#include "render/ComposeSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "GlowFields.h"
#include "MotionScene.h"
#include "engine/creative/CreativeEvaluate.h"
#include "render/RenderTap.h"

namespace kinova::render {
namespace {

using test::MotionScene;

// Without blur a frame has one tap, so tests using these controls need to look only at index 0 of
// the poses and shocks.
FrameControls noEffects()
{
    FrameControls c;
    c.motionBlur = false;
    return c;
}

// Passes no thread rows, which makes this the serial path that the threading test compares
// against.
RenderSettings compose(const MotionScene& scene, double t, const FrameControls& c, bool stopped = false)
{
    return composeRenderSettings(t, stopped, c, *scene.sampler(t));
}

// Compares bytes with a value-initialised tap, so fields added later are covered too, and a
// negative zero counts as a difference.
bool zeroShock(const fx::ShockTap& s)
{
    static const fx::ShockTap zero{};
    return std::memcmp(&s, &zero, sizeof s) == 0;
}

bool zeroPose(const TapPose& p)
{
    static const TapPose zero{};
    return std::memcmp(&p, &zero, sizeof p) == 0;
}

TEST(ComposeSettings, ShutterLengthAndTapCount)
{
    // The expected length is angle / 360 in frames: 180 gives 0.5, 90 gives 0.25, and 1000 is held
    // at 720, giving 2.0. Quality picks 4, 8 or 12 taps while the length is above zero; at zero
    // there is one tap whatever the quality.
    struct Case {
        const char* name;
        bool stopped, blur;
        double angle;
        int quality;
        double h;
        int taps;
    } cases[] = {
        {"180 degrees is half a frame", false, true, 180, 1, 0.5, 8},
        {"low quality", false, true, 180, 0, 0.5, 4},
        {"high quality", false, true, 90, 2, 0.25, 12},
        {"an unknown quality is high", false, true, 90, 7, 0.25, 12},
        {"1000 degrees behaves as 720", false, true, 1000, 1, 2.0, 8},
        {"no angle, one tap", false, true, 0, 1, 0.0, 1},
        {"a negative angle, one tap", false, true, -30, 1, 0.0, 1},
        {"blur off", false, false, 180, 1, 0.0, 1},
        {"a stopped frame", true, true, 180, 2, 0.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double h = shutterFrames(c.stopped, c.blur, c.angle);
        // Exact equality works because 0.25, 0.5 and 2.0 have exact binary forms.
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(tapCount(h, c.quality), c.taps);
    }
    // NaN slips through ordinary range comparisons, so it needs its own check that the shutter
    // closes.
    EXPECT_EQ(shutterFrames(false, true, std::nan("")), 0.0);
}

TEST(ComposeSettings, TapsSpanTheShutterAndCloseOnTheFrame)
{
    // Eight taps leave seven gaps: tap 0 falls at 19.5 and tap 7 at 20.0.
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(tapTime(20.0, 0.5, i, 8), 19.5 + 0.5 * i / 7.0) << i;
    // The last tap must equal the frame time exactly, not just to within rounding.
    EXPECT_EQ(tapTime(20.0, 0.5, 7, 8), 20.0);
    EXPECT_EQ(tapTime(20.0, 2.0, 0, 8), 18.0);
    // With one tap, dividing by the count less one would divide by zero; the frame time itself is
    // expected.
    EXPECT_EQ(tapTime(20.0, 0.0, 0, 1), 20.0);

    MotionScene scene(1);
    FrameControls c;  // blur on, 180 degrees, 8 taps
    const double t = 9.0;
    const auto sampler = scene.sampler(t);
    const RenderSettings s = composeRenderSettings(t, false, c, *sampler);
    ASSERT_EQ(s.samples, 8);
    EXPECT_TRUE(s.tapsExplicit);
    for (int i = 0; i < 8; ++i) {
        const State tap = sampler->tapState(tapTime(t, 0.5, i, 8), false);
        EXPECT_EQ(s.poses[i].x, tap.x) << i;
        EXPECT_EQ(s.poses[i].angle, tap.angle) << i;
    }
    EXPECT_NE(s.poses[0].y, s.poses[7].y);  // the block moves across the shutter
    EXPECT_EQ(std::memcmp(&s.firstPose, &s.poses[0], sizeof(TapPose)), 0);
    EXPECT_EQ(std::memcmp(&s.lastPose, &s.poses[7], sizeof(TapPose)), 0);
    // Slots past the tap count must stay at their initial value.
    for (int i = 8; i < kMaxTaps; ++i) {
        EXPECT_TRUE(zeroPose(s.poses[i])) << i;
        EXPECT_TRUE(zeroShock(s.shocks[i])) << i;
    }
}

TEST(ComposeSettings, AStoppedFrameHasOneTapWhateverTheBlur)
{
    MotionScene scene(0);
    FrameControls c;
    // This quality gives 12 taps when moving, as the second composition shows, so the single tap
    // above it comes from the stop alone.
    c.blurSamples = 2;
    const RenderSettings s = compose(scene, 4.0, c, true);
    EXPECT_EQ(s.samples, 1);
    const RenderSettings moving = compose(scene, 4.0, c, false);
    EXPECT_EQ(moving.samples, 12);
}

TEST(ComposeSettings, ABlockAtRestAtTheFramingIsTheIdentity)
{
    MotionScene scene(0);
    const RenderSettings s = compose(scene, 200.0, noEffects());
    ASSERT_EQ(s.samples, 1);
    const TapPose& p = s.poses[0];
    EXPECT_EQ(p.x, 0.5);
    EXPECT_EQ(p.y, 0.5);
    EXPECT_EQ(p.scale, 1.0);
    EXPECT_EQ(p.angle, 0.0);
    EXPECT_EQ(p.opacity, 1.0);
    EXPECT_EQ(p.strain.a, 0.0);
    EXPECT_EQ(p.strain.b, 0.0);
    EXPECT_EQ(s.physical.radial, 0.0f);
    EXPECT_EQ(s.physical.chromatic, 0.0f);
    EXPECT_EQ(s.physical.centerX, 0.5f);
    EXPECT_EQ(s.physical.centerY, 0.5f);
    EXPECT_TRUE(zeroShock(s.shocks[0]));
    EXPECT_EQ(s.edgeMode, 0);
}

TEST(ComposeSettings, InitialGlowValuesStandUntilRead)
{
    // Until a frame is composed, the record's glow is the panel's default glow.
    const RenderSettings s;
    for (const auto& field : kinova::testing::glowFields()) {
        SCOPED_TRACE(field.id);
        EXPECT_EQ(field.get(s.glow), kinova::testing::catalogueRow(field.id).defaultValue);
    }
    EXPECT_EQ(s.samples, 1);
    EXPECT_FALSE(s.tapsExplicit);
    EXPECT_EQ(s.physical.centerX, 0.5f);
    EXPECT_TRUE(zeroPose(s.firstPose) && zeroPose(s.lastPose) && zeroPose(s.poses[0]));

    FrameControls c = noEffects();
    c.glow.glow = true;
    c.glow.glowRed = 0.25;
    c.edgeMode = 2;
    // The temporary scene lives until the end of this statement, and the settings are returned by
    // value.
    const RenderSettings read = compose(MotionScene(0), 10.0, c);
    EXPECT_TRUE(read.glow.glow);
    EXPECT_EQ(read.glow.glowRed, 0.25);
    EXPECT_EQ(read.edgeMode, 2);
}

TEST(ComposeSettings, ShockwaveIsTimedAtTheArrivalAndOffWithoutOne)
{
    FrameControls c = noEffects();
    c.shock.shockEnabled = true;
    MotionScene scene(16);
    scene.range = {24.0, 264.0};  // the impact counts from the start of the range
    const Controls plan = scene.plan();
    // Delay and arrival are scaled by 24 to frames and added to the range start: a sum of 0.5
    // would put the impact at 24 + 12 = 36.
    const double impact = 24.0 + (plan.delay + plan.arrival) * 24.0;
    EXPECT_TRUE(zeroShock(compose(scene, impact - 1.0, c).shocks[0]));
    const RenderSettings hit = compose(scene, impact + 3.0, c);
    EXPECT_EQ(hit.shocks[0].active, 1.0f);
    // The tolerance covers the narrowing of the end point to float.
    EXPECT_NEAR(hit.shocks[0].centerX, plan.endPoint.x, 1e-6);

    // The copies keep the shifted range, so the same frame that showed a shock above must show
    // none once this one control changes.
    MotionScene exitOnly = scene;
    exitOnly.controls.usage = 2;
    EXPECT_TRUE(zeroShock(compose(exitOnly, impact + 3.0, c).shocks[0]));
    MotionScene manual = scene;
    manual.controls.workflow = 1;
    EXPECT_TRUE(zeroShock(compose(manual, impact + 3.0, c).shocks[0]));
}

TEST(ComposeSettings, SpreadOverThreadsGivesTheSameSettings)
{
    FrameControls c;
    c.blurSamples = 2;
    c.physical.radialBlur = c.physical.chromaticAberration = true;
    c.physical.physicalReaction = 2;
    const fx::ThreadedRows threads(4);
    for (int preset : {0, 15, 16}) {
        SCOPED_TRACE(preset);
        MotionScene scene(preset);
        scene.range = {0.0, 20.0 * 24.0};
        scene.controls.material = 4;
        scene.controls.deformation = true;
        scene.controls.gelContinuous = true;
        for (double t : {9.0, 200.0}) {
            const RenderSettings serial = compose(scene, t, c);
            const RenderSettings spread = composeRenderSettings(t, false, c, *scene.sampler(t), &threads);
            ASSERT_EQ(serial.samples, 12);
            ASSERT_EQ(spread.samples, 12);
            // Bytewise equality means that how the taps are shared among threads may not affect
            // even the last bit.
            for (int i = 0; i < 12; ++i) {
                EXPECT_EQ(std::memcmp(&serial.poses[i], &spread.poses[i], sizeof(TapPose)), 0) << i;
                EXPECT_EQ(std::memcmp(&serial.shocks[i], &spread.shocks[i], sizeof(fx::ShockTap)), 0) << i;
            }
            EXPECT_EQ(serial.physical.radial, spread.physical.radial);
            EXPECT_EQ(serial.physical.chromatic, spread.physical.chromatic);
            EXPECT_EQ(serial.physical.centerX, spread.physical.centerX);
        }
        // Proves the radial amount is non-zero at frame 9, so the equality above is not just zero
        // against zero.
        EXPECT_GT(compose(scene, 9.0, c).physical.radial, 0.0f);
    }
}

TEST(ComposeSettings, PhysicalCentreIsWhereTheDeformedCentreLands)
{
    TapPose p;
    p.x = 0.4;
    p.y = 0.6;
    float cx, cy;
    // With no strain and no pivot offset, the centre is the pose position, whatever the aspect.
    physicalCenter(p, 1.7, cx, cy);
    EXPECT_EQ(cx, 0.4f);
    EXPECT_EQ(cy, 0.6f);

    // The same mapping as the tap transform's centre for an image of that aspect.
    p.strain = {0.3, -0.2};
    p.pivot = {0.05, -0.04};
    p.scale = 1.0;
    p.opacity = 1.0;
    RenderSettings s;
    s.tapsExplicit = true;
    s.poses[0] = p;
    // 400 by 200 has an aspect of 2.0, the value passed to the call below; the two must agree.
    const RenderTap t = buildRenderTaps(s, 400, 200)[0];
    physicalCenter(p, 2.0, cx, cy);
    EXPECT_FLOAT_EQ(cx, t.centerX);
    EXPECT_FLOAT_EQ(cy, t.centerY);

    // The aspect counts to five decimals.
    float rx, ry;
    // 1.777776 rounds to 1.77778 at five decimals, so both calls must match exactly, while 1.77
    // must move the centre.
    physicalCenter(p, 1.777776, cx, cy);
    physicalCenter(p, 1.77778, rx, ry);
    EXPECT_EQ(cx, rx);
    EXPECT_EQ(cy, ry);
    physicalCenter(p, 1.77, rx, ry);
    EXPECT_NE(cx, rx);
}

}  // namespace
}  // namespace kinova::render
