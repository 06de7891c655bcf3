/*
 * Checks how creative controls, given in percent, pixels, degrees and seconds, become the timing
 * and normalised numbers of a plan. Most tests fill a Controls, pass it through planOf() (25 fps,
 * 1920x1080) or straight to resolve() when the rate or frame size matters, then compare plan
 * fields or the summary text. The timing tests cover fitting to the clip, the one-frame and
 * four-frame minimums and the exit length; the others cover materials, generated or custom starts,
 * range limits and fallbacks for NaN. The PresetStyle tests check the step before resolving, where
 * a preset rewrites controls. Summaries are compared word for word, so changing their wording or
 * rounding means changing the expected strings here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "EngineTestSupport.h"
#include "engine/creative/BuiltinPresets.h"
#include "engine/creative/PresetStyle.h"
#include "engine/creative/Resolve.h"

namespace kinova::creative {
namespace {

using test::planOf;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Baseline for the timing tests: 0.65 s of arrival plus 1.79 s of settle makes 2.44 s, which fits
// in 3 s, so nothing is shortened.
TEST(Resolve, DefaultPlanInAThreeSecondClip)
{
    const Plan plan = planOf(Controls{}, 3.0);
    EXPECT_EQ(plan.arrival, 0.65);
    EXPECT_NEAR(plan.settle, 1.790, 5e-4);
    EXPECT_EQ(plan.exit, 0.0);
    EXPECT_EQ(plan.clipDuration, 3.0);
    EXPECT_EQ(plan.summary(), "Total 2.44 s = arrivee 0.65 s + amorti 1.79 s | Durees respectees");
    EXPECT_NEAR(plan.controls.aspect, 1920.0 / 1080.0, 1e-15);
    EXPECT_EQ(plan.controls.endPoint.x, 0.5);
    EXPECT_EQ(plan.controls.endPoint.y, 0.5);
}

TEST(Resolve, FrameLengthFromTheRate)
{
    // Observed through a total duration shorter than the arrival: the settle becomes one frame.
    struct Case {
        double rate;
        double frame;
    };
    // The rate is held between 1 and 240 fps, so 300 gives 1/240 s while 0.5 and 0 give a full
    // second. A rate that is not finite falls back to 25 fps, hence 0.04 s.
    for (const Case& c : {Case{300.0, 1.0 / 240.0}, Case{240.0, 1.0 / 240.0}, Case{25.0, 0.04}, Case{0.5, 1.0},
                          Case{0.0, 1.0}, Case{kNaN, 0.04}, Case{kInf, 0.04}}) {
        SCOPED_TRACE(c.rate);
        Controls cc;
        cc.totalDuration = 0.1;
        // A 20 s clip leaves room for the longest case, 0.65 s of arrival plus a 1 s frame, so
        // fitting to the clip cannot alter the settle being measured.
        const Plan plan = resolve(cc, 20.0, c.rate, 1920.0, 1080.0);
        EXPECT_NEAR(plan.settle, c.frame, 1e-15);
        EXPECT_TRUE(plan.minimumArrival);
        EXPECT_TRUE(plan.controls.settleFixed);
    }
}

TEST(Resolve, NoReboundNoSpring)
{
    Controls c;
    c.rebound = 0.0;
    // A 0.65 s clip holds the arrival exactly, which still counts as fitting; the 3 s clip shows
    // that spare time does not bring a settle back.
    for (double clip : {0.65, 3.0}) {
        const Plan plan = planOf(c, clip);
        EXPECT_EQ(plan.controls.approachKind, 0);
        EXPECT_EQ(plan.controls.approachBlend, 0.0);
        EXPECT_EQ(plan.settle, 0.0);
        EXPECT_EQ(plan.summary(), "Total 0.65 s = arrivee 0.65 s + amorti 0.00 s | Durees respectees");
    }
}

// Inputs that decide the plan's status, with the exact summary expected. A totalDuration or
// exitDuration of 0 means automatic, not an empty movement.
struct StatusCase {
    // Used as the test name suffix by the generator below, so it must be unique and made of
    // letters and digits.
    const char* name;
    int usage;
    double clip;
    double totalDuration;
    int fit;
    double margin;
    double exitDuration;
    double exitSpeed;
    const char* summary;
};

class PlanStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(PlanStatus, Summary)
{
    const StatusCase& s = GetParam();
    Controls c;
    c.usage = s.usage;
    c.totalDuration = s.totalDuration;
    c.fit = s.fit;
    c.margin = s.margin;
    c.exitDuration = s.exitDuration;
    c.exitSpeed = s.exitSpeed;
    EXPECT_EQ(planOf(c, s.clip).summary(), s.summary);
}

// With a 0.5 s clip, arrival and settle shrink in proportion: 0.5 * 0.65 / 2.44 is 0.13 s, leaving
// 0.37 s. With 1.5 s the arrival stays whole and the settle takes the remaining 0.85 s. Setting
// fit to 1 keeps 2.44 s even though it overruns the clip. In the margins case, a 0.01 s exit at
// speed 10 is raised to one 0.04 s frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanStatus,
    ::testing::Values(
        StatusCase{"minimum", 1, 20.0, 0.5, 0, 0.0, 0.0, 1.0,
                   "Total 0.69 s = arrivee 0.65 s + amorti 0.04 s | Minimum : arrivee + une image"},
        StatusCase{"shortClip", 1, 0.5, 0.0, 0, 0.0, 0.0, 1.0,
                   "Total 0.50 s = arrivee 0.13 s + amorti 0.37 s | Clip court : mouvements adaptes"},
        StatusCase{"keepDurations", 1, 0.5, 0.0, 1, 0.0, 0.0, 1.0,
                   "Total 2.44 s = arrivee 0.65 s + amorti 1.79 s | Depasse le clip - durees conservees"},
        StatusCase{"settleOnly", 1, 1.5, 0.0, 0, 0.0, 0.0, 1.0,
                   "Total 1.50 s = arrivee 0.65 s + amorti 0.85 s | Clip court : amorti adapte"},
        StatusCase{"margins", 2, 2.0, 0.0, 0, 5.0, 0.01, 10.0, "Sortie physique 0.04 s | Clip court : marges adaptees"},
        StatusCase{"entranceExit", 3, 10.0, 0.0, 0, 0.0, 0.0, 1.0,
                   "Entree 0.65 s + amorti 1.79 s | Sortie physique 0.55 s | Durees respectees"},
        StatusCase{"exitOnly", 2, 10.0, 0.0, 0, 0.0, 0.0, 2.0, "Sortie physique 0.28 s | Durees respectees"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Resolve, ShortClipScalesArrivalAndSettleToFill)
{
    Controls c;
    const Plan plan = planOf(c, 0.5);
    EXPECT_TRUE(plan.movementsAdapted);
    EXPECT_TRUE(plan.settleAdapted);
    EXPECT_NEAR(plan.arrival + plan.settle, 0.5, 1e-12);
    // Both parts shrink by the same factor, so the balance between arrival and settle is kept.
    EXPECT_NEAR(plan.arrival / plan.settle, plan.arrivalRequested / plan.settleRequested, 1e-12);
    EXPECT_FALSE(plan.exceedsClip);

    const Plan settleOnly = planOf(c, 1.5);
    const Plan full = planOf(c, 10.0);
    // The peak keeps its relative place within the shortened settle: 0.85 s left out of 1.79 s
    // scales peakTime by about 0.47.
    EXPECT_NEAR(settleOnly.controls.peakTime, full.controls.peakTime * 0.85 / full.settle, 1e-12);
}

TEST(Resolve, AutomaticExitIsAtLeastFourFrames)
{
    Controls c;
    c.usage = 3;
    c.arrival = 0.05;
    c.exitDuration = 0.0;
    EXPECT_NEAR(resolve(c, 30.0, 10.0, 1920.0, 1080.0).exit, 0.4, 1e-15);  // 0.369 s raised to 4 frames
    // At 25 fps four frames last only 0.16 s, so the computed 0.369 s stands.
    EXPECT_NEAR(resolve(c, 30.0, 25.0, 1920.0, 1080.0).exit, 0.3 + 0.25 * std::sqrt(0.05 / 0.65), 1e-12);
    c.exitSpeed = 2.0;
    // Speed divides after the four-frame minimum is applied: 0.4 / 2 gives 0.2 s, or two frames.
    // Dividing first would give 0.185 s, raised back to 0.4 s.
    EXPECT_NEAR(resolve(c, 30.0, 10.0, 1920.0, 1080.0).exit, 0.2, 1e-15);
    c.usage = 1;
    EXPECT_EQ(resolve(c, 30.0, 10.0, 1920.0, 1080.0).exit, 0.0);
}

// The material can override the approach, scale the rebound and refuse soft body. From a rebound
// of 0.5, material 2 gives 0.5 * 0.55 = 0.275 and material 4 gives 0.5 * 1.3 = 0.65, while
// material 1 removes it altogether.
TEST(Resolve, MaterialRules)
{
    struct Case {
        int material;
        int approach;
        double rebound;  // reboundStrength at a rebound of 50 %
        bool deforms;
        bool gel;
    };
    // The last two cases are out of range and must behave like the nearest valid material: 9 like
    // 4, and -3 like 0.
    for (const Case& m : {Case{0, 4, 0.5, true, false}, Case{1, 0, 0.0, false, false}, Case{2, 4, 0.275, true, false},
                          Case{3, 5, 0.5, true, false}, Case{4, 5, 0.65, true, true}, Case{9, 5, 0.65, true, true},
                          Case{-3, 4, 0.5, true, false}}) {
        SCOPED_TRACE(m.material);
        Controls c;
        c.rebound = 50.0;
        c.material = m.material;
        // Both switches are requested for each material, so a false result below comes from the
        // material and not from the input.
        c.deformation = true;
        c.gelContinuous = true;
        const kinova::Controls k = planOf(c, 10.0).controls;
        EXPECT_EQ(k.approachKind, m.approach);
        EXPECT_NEAR(k.reboundStrength, m.rebound, 1e-15);
        EXPECT_EQ(k.deformation, m.deforms);
        EXPECT_EQ(k.gelContinuous, m.gel);
        EXPECT_EQ(k.approachBlend, m.material == 1 ? 0.0 : 1.0);
        EXPECT_NEAR(k.materialSoftness, 0.55, 1e-15);
        EXPECT_GE(k.material, 0);
        EXPECT_LE(k.material, 4);
    }
}

TEST(Resolve, GeneratedStartsFollowTheStyle)
{
    struct Case {
        int preset;
        double dx;  // start minus END, times the aspect
        double dy;
        double scale;
        double angle;
    };
    // Doubling the amplitude shows which parts of a start pose scale with it. Preset 6 starts 0.11
    // of a frame height below the end at 0.96 of its size, whereas preset 3 starts at scale 0
    // regardless.
    const double w = 2.0;  // amplitude 200 %
    for (const Case& c : {Case{6, 0.0, 0.055 * w, 1.0 - 0.02 * w, 0.0}, Case{4, -0.16 * w, 0.0, 1.0, 0.0},
                          Case{5, 0.16 * w, 0.0, 1.0, 0.0}, Case{11, 0.0, 0.0, 1.0 - 0.3 * w, 0.0},
                          Case{3, 0.0, 0.015 * w, 0.0, -1.2 * w}, Case{8, 0.0, 0.045 * w, 1.0 - 0.08 * w, -4.0 * w},
                          Case{15, -0.9 * w, 0.0, 1.0, 0.0}, Case{16, 0.0, 0.055 * w, 0.0, 0.0}}) {
        SCOPED_TRACE(c.preset);
        Controls cc = test::presetControls(c.preset);
        // These overrides must follow presetControls(), since some presets write their own values;
        // preset 16, for one, sets endSize to 100.
        cc.amplitude = 100.0 * w;
        cc.endSize = 150.0;
        cc.endAngle = 30.0;
        const kinova::Controls k = planOf(cc, 10.0).controls;
        // Horizontal offsets are defined in frame heights, so the normalised x difference is
        // multiplied by the aspect before comparing.
        EXPECT_NEAR((k.startPoint.x - k.endPoint.x) * k.aspect, c.dx, 1e-12);
        EXPECT_NEAR(k.startPoint.y - k.endPoint.y, c.dy, 1e-12);
        // Start size is relative to the end size, so 0.96 becomes 1.44 at 150 %; the start angle
        // is instead an offset added to the end angle.
        EXPECT_NEAR(k.startScale, c.scale * 1.5, 1e-12);
        EXPECT_NEAR(k.startAngle - k.endAngle, c.angle, 1e-12);
    }
}

// Pixel positions are offsets from the frame centre: -480 of 1920 gives 0.5 - 0.25 = 0.25, and 270
// of 1080 gives 0.75. Several other inputs lie beyond their limits on purpose, to show where each
// one stops.
TEST(Resolve, CustomStartHandlesAndConversions)
{
    Controls c;
    c.customStart = true;
    c.startPosition = {-480.0, 270.0};
    c.startSize = 50.0;
    c.startAngle = 2000.0;
    c.endPosition = {96.0, -54.0};
    c.pathFollow = 250.0;
    c.progress = -80.0;
    c.loopPeriod = 0.4;
    c.loopAmount = 100.0;
    const kinova::Controls k = planOf(c, 10.0).controls;
    EXPECT_NEAR(k.startPoint.x, 0.25, 1e-15);
    EXPECT_NEAR(k.startPoint.y, 0.75, 1e-15);
    EXPECT_NEAR(k.endPoint.x, 0.55, 1e-15);
    EXPECT_NEAR(k.endPoint.y, 0.45, 1e-15);
    EXPECT_EQ(k.startScale, 0.5);
    EXPECT_EQ(k.startAngle, 1440.0);
    EXPECT_TRUE(k.reverseExit);
    // Handles at a third and two thirds of the way, offset by (0, 120) px.
    EXPECT_NEAR(k.curveHandle1.x, 0.25 + 0.3 / 3.0, 1e-15);
    EXPECT_NEAR(k.curveHandle1.y, 0.75 - 0.3 / 3.0 + 120.0 / 1080.0, 1e-15);
    EXPECT_NEAR(k.curveHandle2.x, 0.25 + 0.6 / 3.0, 1e-15);
    EXPECT_EQ(k.pathFollow, 1.0);
    EXPECT_EQ(k.progress, -0.5);
    // The period stops at 0.5 s, giving 2 cycles per second instead of the 2.5 that 0.4 s would
    // ask for.
    EXPECT_EQ(k.loopFrequency, 2.0);
    EXPECT_EQ(k.loopAmount, 2.0);

    c.progress = 400.0;
    c.loopPeriod = 100.0;
    c.movement = 3;
    const kinova::Controls k2 = planOf(c, 10.0).controls;
    EXPECT_EQ(k2.progress, 1.5);
    // The period is capped at 30 s, and movement 3 divides the frequency by 0.55, giving about
    // 0.061 instead of 0.033.
    EXPECT_NEAR(k2.loopFrequency, 1.0 / 30.0 / 0.55, 1e-15);
}

TEST(Resolve, NonFiniteInputsTakeTheirFallbacks)
{
    Controls c;
    // The list is written by hand, so a new numeric control has to be added here for its fallback
    // to be exercised.
    for (double* v : {&c.pathFollow,
                      &c.anticipationAmount,
                      &c.anticipationDuration,
                      &c.arrival,
                      &c.amplitude,
                      &c.rebound,
                      &c.exitForce,
                      &c.exitSpeed,
                      &c.gelForce,
                      &c.exitDuration,
                      &c.totalDuration,
                      &c.startSize,
                      &c.startAngle,
                      &c.endSize,
                      &c.endAngle,
                      &c.delay,
                      &c.margin,
                      &c.loopPeriod,
                      &c.loopAmount,
                      &c.deformationAmount,
                      &c.deformationSmooth,
                      &c.progress,
                      &c.startPosition.x,
                      &c.startPosition.y,
                      &c.endPosition.x,
                      &c.endPosition.y,
                      &c.pathControl1.x,
                      &c.pathControl1.y,
                      &c.pathControl2.x,
                      &c.pathControl2.y})
        *v = kNaN;
    // With a custom start the plan takes its start from the poisoned size, angle and position
    // instead of generating one from the style.
    c.customStart = true;
    // Clip length and frame size are poisoned as well: the clip falls back to 1 s and the frame to
    // 1920x1080.
    const Plan plan = resolve(c, kNaN, 25.0, kNaN, kInf);
    const kinova::Controls& k = plan.controls;
    EXPECT_EQ(plan.clipDuration, 1.0);
    EXPECT_NEAR(k.aspect, 1920.0 / 1080.0, 1e-15);
    EXPECT_EQ(k.arrival, 0.65);
    EXPECT_EQ(k.reboundStrength, 0.35);
    EXPECT_EQ(k.amplitude, 1.0);
    EXPECT_EQ(k.exitForce, 1.0);
    EXPECT_EQ(k.gelForce, 0.7);
    EXPECT_EQ(k.endScale, 1.0);
    EXPECT_EQ(k.startScale, 0.9);
    // The fallback start lies 80 px below the centre, about 0.574 of the height.
    EXPECT_NEAR(k.startPoint.y, 0.5 + 80.0 / 1080.0, 1e-15);
    EXPECT_EQ(k.endPoint.x, 0.5);
    EXPECT_EQ(k.anticipationAmount, 0.3);
    EXPECT_EQ(k.anticipationDuration, 0.12);
    EXPECT_EQ(k.loopFrequency, 0.25);
    EXPECT_EQ(k.loopAmount, 0.5);
    EXPECT_EQ(k.deformationAmount, 0.25);
    EXPECT_EQ(k.deformationSmooth, 0.0);
    EXPECT_EQ(k.progress, 0.0);
    EXPECT_EQ(k.pathFollow, 0.0);
    EXPECT_EQ(k.delay, 0.0);
    // Measured from a third of the way along the resolved path, so this isolates the handle's 120
    // px fallback offset from the start and end fallbacks.
    EXPECT_NEAR(k.curveHandle1.y - (k.startPoint.y + (k.endPoint.y - k.startPoint.y) / 3.0), 120.0 / 1080.0, 1e-15);
}

TEST(PresetStyle, WritesOnlyItsOwnValues)
{
    Controls c;
    // Values unlike those of preset 16, so each reset below proves that the preset wrote the
    // field.
    c.endPosition = {300.0, -200.0};
    c.endSize = 55.0;
    c.rebound = 12.0;
    c.movement = 2;
    applyPresetStyle(c, 16);
    EXPECT_EQ(c.preset, 16);
    EXPECT_EQ(c.endPosition.x, 0.0);
    EXPECT_EQ(c.endPosition.y, 0.0);
    EXPECT_EQ(c.endSize, 100.0);
    EXPECT_EQ(c.rebound, 0.0);
    EXPECT_EQ(c.deformationAmount, 320.0);
    EXPECT_EQ(c.movement, 0);

    Controls d;
    d.endSize = 55.0;
    d.rebound = 12.0;
    d.movement = 2;
    d.fade = false;
    // Preset 5 carries no style values, so only the index may change and the edits above must
    // survive.
    applyPresetStyle(d, 5);
    EXPECT_EQ(d.preset, 5);
    EXPECT_EQ(d.endSize, 55.0);
    EXPECT_EQ(d.rebound, 12.0);
    EXPECT_EQ(d.movement, 2);
    EXPECT_FALSE(d.fade);

    Controls e;
    e.movement = 3;
    applyPresetStyle(e, 15);
    EXPECT_EQ(e.movement, 3);  // the cartoon car keeps the continuous movement
    EXPECT_EQ(e.anticipationDuration, 0.12);
    EXPECT_EQ(e.rebound, 94.6);

    // Out-of-range indices are clamped before being stored: 40 applies preset 17, including its
    // -720 degree start, and -2 becomes preset 0.
    applyPresetStyle(e, 40);
    EXPECT_EQ(e.preset, 17);
    EXPECT_EQ(e.startAngle, -720.0);
    applyPresetStyle(e, -2);
    EXPECT_EQ(e.preset, 0);
}

TEST(PresetStyle, BasicPresetsAreAlwaysCustom)
{
    for (int p = 0; p < kBuiltinPresetCount; ++p) {
        for (bool custom : {false, true}) {
            Controls c;
            c.preset = p;
            c.customStart = custom;
            // Presets 12, 13 and 14 count as custom even with customStart off; the others follow
            // the flag alone.
            EXPECT_EQ(isCustom(c), custom || p == 12 || p == 13 || p == 14) << p;
        }
    }
}

TEST(Resolve, ManualSummary)
{
    Controls c;
    c.workflow = 1;
    c.usage = 3;
    // A 0.2 s clip is shorter than the 0.65 s arrival, so an automatic plan would be shortened and
    // report it. With workflow 1 the summary ignores usage and timing.
    EXPECT_EQ(planOf(c, 0.2).summary(), "Keyframes : progression manuelle. Boucle et timing automatiques inactifs.");
    EXPECT_FALSE(planOf(c, 0.2).movementsAdapted);  // manual plans are not fitted
}

}  // namespace
}  // namespace kinova::creative
