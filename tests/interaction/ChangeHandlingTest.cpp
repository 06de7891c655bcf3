// What user edits of the panel do to the effect's parameters, told through the test host.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "EffectHost.h"

namespace kinova::interaction::testing {
namespace {

using host::EditBlockRecord;

// Drives the effect through the test host and checks which parameters it writes back. Each test
// puts the panel in a known state with quietly(), which the effect does not hear, then acts
// through edit() or press(), which it does, and reads the result with number(), text() or the
// change log. SetUp runs the base first: HOME must point at the temporary folder before start()
// loads the effect and creates the instance. Tests that need untouched defaults for each case call
// start() again, which replaces both host and instance.
class ChangeHandling : public EffectHost {
protected:
    void SetUp() override
    {
        EffectHost::SetUp();
        start();
    }
};

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Edits the host reports as the plug-in's own (or as a time change) never trigger a reaction:
// the panel is only brought in step with the parameters.
TEST_F(ChangeHandling, OtherReasonsThanAUserEditOnlyRefresh)
{
    // The silent write leaves presetMenu at 5 while preset is still 0, so the two are out of step
    // until the effect refreshes the panel.
    quietly("presetMenu", 5);
    quietly("endPosition", {10.0, 20.0});
    quietly("arrival", 2.0);
    // Each of these has a reaction when the user edits it. The instance is shared by the passes,
    // so the first one brings the menu back to 0 and the later ones check that it stays there.
    for (const char* name : {"presetMenu", "resetBase", "savePreset", "animationSpeed", "customStart"}) {
        SCOPED_TRACE(name);
        instance->pluginEdited(instance->param(name), 0);
        EXPECT_EQ(number("preset"), 0);
        EXPECT_EQ(number("presetMenu"), 0);  // back in step with preset
        EXPECT_EQ(number("endPosition", 0), 10);
        EXPECT_EQ(number("endPosition", 1), 20);
        EXPECT_EQ(number("arrival"), 2.0);
        // The speed follows from the arrival as 0.5 / arrival: 0.5 / 2.0 = 0.25.
        EXPECT_DOUBLE_EQ(number("animationSpeed"), 0.25);
        // A save creates this folder, so its absence shows that savePreset did not run.
        EXPECT_FALSE(std::filesystem::exists(presetFolder()));
        EXPECT_TRUE(instance->editBlocks().empty());
    }
}

TEST_F(ChangeHandling, MenuPositionThreeWritesTheRotativeElasticSetInOneBlockAfterThePreset)
{
    // Drops what was logged while the instance was set up, so the block count and the indices
    // below belong to this edit alone.
    instance->clearLogs();
    edit("presetMenu", 3);
    // Menu positions and preset numbers are different numberings: position 3 stands for preset 17.
    EXPECT_EQ(number("preset"), 17);
    EXPECT_EQ(number("startPosition", 0), 0);
    EXPECT_DOUBLE_EQ(number("startPosition", 1), 422.4);
    EXPECT_DOUBLE_EQ(number("startSize"), 80.1);
    EXPECT_EQ(number("startAngle"), -720);
    EXPECT_EQ(number("endSize"), 100);
    EXPECT_EQ(number("motionBlur"), 1);
    EXPECT_EQ(number("customStart"), 1);
    // This is 0.5 / 0.68, the arrival that a speed of 0.68 stands for.
    EXPECT_DOUBLE_EQ(number("arrival"), 0.7352941176470588);
    EXPECT_EQ(number("totalDuration"), 30);

    const std::vector<EditBlockRecord> blocks = instance->editBlocks();
    // Has to be an ASSERT, as blocks[0] is read next.
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].name, "Appliquer le preset Movara");
    EXPECT_TRUE(blocks[0].closed);
    const auto changes = instance->changes();
    std::vector<std::string> inside;
    // firstChange and endChange are indices into the change log and form a half-open range:
    // endChange is one past the last write of the block.
    for (std::size_t i = blocks[0].firstChange; i < blocks[0].endChange; ++i) inside.push_back(changes[i].name);
    // The preset itself is written before the block opens.
    const auto presetWrite = std::find_if(changes.begin(), changes.end(), [](const host::ChangeRecord& c) {
        // Depth 0 would be the user's own edit; a depth above 0 marks a write the effect made
        // while reacting to it.
        return c.name == "preset" && c.depth > 0;
    });
    ASSERT_NE(presetWrite, changes.end());
    // The iterator distance is the write's index in the log, the same unit as firstChange. It is
    // signed, hence the cast.
    EXPECT_LT(static_cast<std::size_t>(presetWrite - changes.begin()), blocks[0].firstChange);
    EXPECT_EQ(presetWrite->editBlock, "");
    for (const char* name :
         {"material", "movement", "deformation", "customStart", "fade", "arrival", "usage", "totalDuration",
          "startPosition", "endPosition", "startSize", "startAngle", "endSize", "endAngle", "motionBlur"})
        EXPECT_TRUE(contains(inside, name)) << name;
    EXPECT_FALSE(contains(inside, "preset"));
    // This preset leaves the shock settings alone, unlike Impact, which sets them all below.
    EXPECT_FALSE(contains(inside, "shockEnabled"));
}

// Presets without style values act through the plan alone.
TEST_F(ChangeHandling, SlideLeftWritesOnlyThePreset)
{
    instance->clearLogs();
    edit("presetMenu", 6);
    EXPECT_EQ(number("preset"), 4);
    EXPECT_TRUE(instance->editBlocks().empty());
    // Besides the preset, the refresh may rewrite the two summary lines; any other name here means
    // that style values were applied.
    for (const std::string& name : pluginWrites())
        EXPECT_TRUE(name == "preset" || name == "timingSummary" || name == "departureSummary") << name;
    // The loop above also passes on an empty list, so the write of the preset needs its own check.
    EXPECT_TRUE(contains(pluginWrites(), "preset"));
}

TEST_F(ChangeHandling, ImpactWritesItsEndPoseAndTheFixedImpactSet)
{
    // Moves the end pose away from the values the preset should write, so that 0, 0 and 100
    // afterwards can't be mere leftovers.
    quietly("endPosition", {30.0, -40.0});
    quietly("endSize", 70.0);
    edit("presetMenu", 17);
    EXPECT_EQ(number("preset"), 16);
    struct Expected {
        const char* name;
        double value;
    };
    // Booleans and choices are listed by their numeric value, since number() reads each kind of
    // parameter as a double. endPosition has two components and is checked on its own after the
    // loop.
    const Expected expected[] = {
        {"endSize", 100},
        {"shockEnabled", 1},
        {"shockTarget", 0},
        {"shockForce", 200},
        {"shockWave", 200},
        {"shockCamera", 65.1},
        {"shockDuration", 0.23},
        {"shockWaveDuration", 0.62},
        {"shockTail", 0.736},
        {"shockTremor", 200},
        {"shockSpeed", 1.87},
        {"shockX", 0},
        {"shockY", 0},
        {"radialBlur", 1},
        {"radialAmount", 100},
        {"chromaticAberration", 1},
        {"chromaticAmount", 100},
        {"physicalReaction", 2},
        {"physicalRecovery", 0.12},
        {"material", 2},
        {"deformation", 1},
        {"deformationAmount", 320},
        {"rebound", 0},
        {"fade", 0},
    };
    for (const Expected& e : expected) EXPECT_DOUBLE_EQ(number(e.name), e.value) << e.name;
    EXPECT_EQ(number("endPosition", 0), 0);
    EXPECT_EQ(number("endPosition", 1), 0);
}

TEST_F(ChangeHandling, CartoonCarSwitchesTheRadialEffectsOffAndReactsToTheSquash)
{
    // Both effects are switched on and the reaction moved to 2 beforehand, so the zeros expected
    // below must come from the preset.
    quietly("radialBlur", true);
    quietly("chromaticAberration", true);
    quietly("physicalReaction", 2);
    edit("presetMenu", 5);
    EXPECT_EQ(number("preset"), 15);
    EXPECT_EQ(number("radialBlur"), 0);
    EXPECT_EQ(number("chromaticAberration"), 0);
    EXPECT_EQ(number("physicalReaction"), 0);
    EXPECT_DOUBLE_EQ(number("physicalRecovery"), 0.12);
    EXPECT_EQ(number("material"), 3);
    EXPECT_EQ(number("deformationAmount"), 1000);
    EXPECT_EQ(number("anticipation"), 1);
}

TEST_F(ChangeHandling, SpeedSetsTheArrivalItStandsFor)
{
    struct Case {
        double speed, arrival;
    };
    // The arrival is 0.5 / speed, held between 0.05 and 10 s. A speed of 0.02 would give 25 s and
    // ends at 10; a speed of 25 would give 0.02 s and ends at 0.05.
    for (const Case c : {Case{0.02, 10}, Case{0.05, 10}, Case{1, 0.5}, Case{2, 0.25}, Case{10, 0.05}, Case{25, 0.05}}) {
        SCOPED_TRACE(c.speed);
        edit("animationSpeed", c.speed);
        EXPECT_DOUBLE_EQ(number("arrival"), c.arrival);
    }
}

TEST_F(ChangeHandling, SpeedOnAKeyedArrivalAddsAKeyAtTheEditTime)
{
    ASSERT_EQ(instance->setKey("arrival", 0, 1.0), kOfxStatOK);
    ASSERT_EQ(instance->setKey("arrival", 40, 2.0), kOfxStatOK);
    // The edit is made at the host's current time, so this decides where the new key lands: at
    // frame 20, between the two existing ones.
    host->setTime(20);
    edit("animationSpeed", 1.0);
    EXPECT_EQ(instance->keyTimes("arrival"), (std::vector<double>{0, 20, 40}));
    // Speed 1 stands for 0.5 s, which goes into the new key while the key at 40 keeps its 2.0.
    EXPECT_DOUBLE_EQ(instance->valueAt("arrival", 20)[0], 0.5);
    EXPECT_DOUBLE_EQ(instance->valueAt("arrival", 40)[0], 2.0);
}

TEST_F(ChangeHandling, GlowOnLiftsOnlyTheUntouchedDimDefaults)
{
    struct Case {
        const char* what;
        double exposure, radius;
        bool keyed;
        double exposureAfter, radiusAfter;
    };
    // Exposure and radius are lifted together or not at all. One value that differs from 0.17 or
    // 0.199, or a key on the exposure, is enough to leave both as they are.
    const Case cases[] = {
        {"dim defaults", 0.17, 0.199, false, 1.55, 0.54},
        {"own exposure", 0.5, 0.199, false, 0.5, 0.199},
        {"own radius", 0.17, 0.3, false, 0.17, 0.3},
        {"keyed exposure", 0.17, 0.199, true, 0.17, 0.199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh instance for each case, as glow, the lifted values and any key would otherwise
        // carry over into the next.
        start();
        quietly("glowExposure", c.exposure);
        quietly("glowRadius", c.radius);
        if (c.keyed) {
            // The key holds the same value as the constant, so the presence of a key is what sets
            // this case apart from the first.
            ASSERT_EQ(instance->setKey("glowExposure", 10, c.exposure), kOfxStatOK);
        }
        edit("glow", true);
        EXPECT_DOUBLE_EQ(number("glowExposure"), c.exposureAfter);
        EXPECT_DOUBLE_EQ(number("glowRadius"), c.radiusAfter);
    }
}

TEST_F(ChangeHandling, GlowOffChangesNothing)
{
    // Switched on silently, so the lift for glow on does not run and the dim values are still in
    // place when glow goes off.
    quietly("glow", true);
    quietly("glowExposure", 0.17);
    quietly("glowRadius", 0.199);
    edit("glow", false);
    EXPECT_DOUBLE_EQ(number("glowExposure"), 0.17);
    EXPECT_DOUBLE_EQ(number("glowRadius"), 0.199);
}

TEST_F(ChangeHandling, SoftMaterialsSwitchDeformationOnRigidLeavesIt)
{
    struct Case {
        int material;
        bool deformationAfter;
    };
    // Materials 0 and 1 leave deformation off as it was; 2, 3 and 4 switch it on.
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}, Case{4, true}}) {
        SCOPED_TRACE(c.material);
        // Needed for each case: once a soft material has switched deformation on, a shared
        // instance would stay on.
        start();
        edit("material", c.material);
        EXPECT_EQ(number("deformation"), c.deformationAfter ? 1 : 0);
    }
}

TEST_F(ChangeHandling, ContinuousGelSwitchesDeformationOnAndOffLeavesIt)
{
    edit("gelContinuous", true);
    EXPECT_EQ(number("deformation"), 1);
    // The reaction works one way: switching gel off does not undo the deformation it switched on.
    edit("gelContinuous", false);
    EXPECT_EQ(number("deformation"), 1);
}

TEST_F(ChangeHandling, ArrivalResetTouchesOnlyTheEndPose)
{
    quietly("endPosition", {50.0, -60.0});
    quietly("endSize", 140.0);
    quietly("endAngle", 30.0);
    // Start size and path handle get values of their own as witnesses: the reset must not touch
    // them.
    quietly("startSize", 55.0);
    quietly("pathControl1", {5.0, 6.0});
    press("resetBase");
    EXPECT_EQ(number("endPosition", 0), 0);
    EXPECT_EQ(number("endPosition", 1), 0);
    EXPECT_EQ(number("endSize"), 100);
    EXPECT_EQ(number("endAngle"), 0);
    EXPECT_EQ(number("startSize"), 55);
    EXPECT_EQ(number("pathControl1", 0), 5);
}

// The custom start begins exactly at the pose the preset and amplitude were generating: the
// departure line reads the same before and after, bar the " (preset)" mark.
TEST_F(ChangeHandling, CustomStartOnCapturesTheGeneratedStart)
{
    edit("presetMenu", 6);  // Slide Left generates its own start
    const std::string generated = text("departureSummary");
    ASSERT_NE(generated.find(" (preset)"), std::string::npos) << generated;
    edit("customStart", true);
    // Comparing the whole line covers position, size and angle at once, to the precision the line
    // shows.
    EXPECT_EQ(text("departureSummary") + " (preset)", generated);
    EXPECT_LT(number("startPosition", 0), 0);  // it comes in from the left
    edit("customStart", false);
    // Switching back returns to the generated start, whatever was captured into the custom one.
    EXPECT_EQ(text("departureSummary"), generated);
}

TEST_F(ChangeHandling, ManualProgressStartsWhereTheEntranceStands)
{
    host->setTime(0);
    edit("workflow", 1);
    EXPECT_EQ(number("progress"), 0);
    // Back to workflow 0, so that the next edit to 1 is a change again and takes the progress anew
    // at the later time.
    edit("workflow", 0);
    host->setTime(48);  // two seconds in: the entrance has arrived
    edit("workflow", 1);
    EXPECT_NEAR(number("progress"), 100, 1);
    const double arrived = number("progress");
    edit("workflow", 0);
    // Leaving the manual workflow keeps the progress value; it is taken on the way in.
    EXPECT_EQ(number("progress"), arrived);
}

TEST_F(ChangeHandling, ClipChangeRefreshesTheTimingSummary)
{
    // The clip trimmed to half a second: the entrance no longer fits and is scaled into it.
    host->setTimeBounds(0, 12);
    // Frames 0 to 12 at 24 fps make the half second. The new ranges alone don't tell the effect
    // anything; clipChanged does.
    instance->setClipFrameRange("Source", 0, 12);
    instance->setClipFrameRange("Output", 0, 12);
    // Read after the ranges are set but before the notice, so that a difference can be put down to
    // clipChanged.
    const std::string before = text("timingSummary");
    ASSERT_EQ(instance->clipChanged("Source"), kOfxStatOK);
    EXPECT_NE(text("timingSummary"), before);
    EXPECT_NE(text("timingSummary").find("Clip court : mouvements adaptes"), std::string::npos)
        << text("timingSummary");
}

}  // namespace
}  // namespace kinova::interaction::testing
