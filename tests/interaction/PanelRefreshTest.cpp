// The panel after a refresh: menu and speed in step, the two summaries, and which controls show.

#include <string>
#include <vector>

#include "EffectHost.h"

namespace kinova::interaction::testing {
namespace {

// Tests here put parameters into a state, let the effect react, then read back values, texts,
// visibility and enabling from the panel. Values set with quietly() are followed by refresh()
// before the check, while edit() and setKey() are checked without one.
class PanelRefresh : public EffectHost {
protected:
    void SetUp() override
    {
        // This override replaces the base SetUp(), and gtest calls only the override, so the base
        // part has to be run by hand before start().
        EffectHost::SetUp();
        start();
    }
    // Any change the effect hears ends in a refresh; a clip change has no reaction of its own.
    void refresh() { ASSERT_EQ(instance->clipChanged("Source"), kOfxStatOK); }
};

TEST_F(PanelRefresh, MenuFollowsThePresetHoweverItChanges)
{
    // The inverse of the menu order: preset index -> menu position.
    const int menuOf[18] = {0, 1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 5, 17, 3};
    // For example, preset 3 sits at menu position 4, preset 15 at 5 and preset 17 at 3. The scoped
    // trace puts the preset index into a failure message.
    for (int preset = 0; preset < 18; ++preset) {
        SCOPED_TRACE(preset);
        quietly("preset", preset);
        refresh();
        EXPECT_EQ(number("presetMenu"), menuOf[preset]);
    }
    // A keyed preset is followed at the refresh time.
    ASSERT_EQ(instance->setKey("preset", 0, 15), kOfxStatOK);
    // Time 60 lies past the last key, so preset 17 holds there and the menu shows 3. Reading the
    // key at 0 would give preset 15 and menu position 5.
    ASSERT_EQ(instance->setKey("preset", 48, 17), kOfxStatOK);
    host->setTime(60);
    refresh();
    EXPECT_EQ(number("presetMenu"), 3);
}

TEST_F(PanelRefresh, SpeedFollowsTheArrival)
{
    struct Case {
        double arrival, speed;
    };
    // The speed is 0.5 / arrival, capped at 10: an arrival of 0.05 gives exactly 10, while 0.01
    // would give 50 and is held at 10. An arrival of 10 gives 0.05 and one of 2 gives 0.25.
    for (const Case c : {Case{0.65, 0.5 / 0.65}, Case{0.05, 10}, Case{0.01, 10}, Case{10, 0.05}, Case{2, 0.25}}) {
        SCOPED_TRACE(c.arrival);
        quietly("arrival", c.arrival);
        refresh();
        // The comparison allows a few units in the last place, since 0.5 / 0.65 has no exact
        // binary value.
        EXPECT_DOUBLE_EQ(number("animationSpeed"), c.speed);
    }
    // Through a preset's own arrival, too.
    edit("presetMenu", 3);
    // Menu position 3 is preset 17, whose own arrival of about 0.735 s gives a speed of about
    // 0.68.
    EXPECT_DOUBLE_EQ(number("animationSpeed"), 0.5 / 0.7352941176470588);
}

TEST_F(PanelRefresh, PresetAndArrivalShowOnlyWhileKeyed)
{
    EXPECT_TRUE(secret("preset"));
    EXPECT_TRUE(secret("arrival"));
    // No refresh() follows: setting or deleting a key must change the visibility by itself.
    ASSERT_EQ(instance->setKey("arrival", 10, 1.0), kOfxStatOK);
    EXPECT_FALSE(secret("arrival"));
    // The two controls are independent, so a key on one leaves the other hidden.
    EXPECT_TRUE(secret("preset"));
    ASSERT_EQ(instance->deleteKey("arrival", 10), kOfxStatOK);
    EXPECT_TRUE(secret("arrival"));
}

// A host may create an instance on a render thread, where a value write can deadlock its change
// handling: creation sets what is shown and hidden, and leaves the texts to the first heard change.
TEST_F(PanelRefresh, CreationShowsTheControlsAndWritesNoValue)
{
    // By default the start is generated and the shock is off, which hides these two and shows the
    // amplitude.
    EXPECT_TRUE(secret("startPosition"));
    EXPECT_TRUE(secret("shockTarget"));
    EXPECT_FALSE(secret("amplitude"));
    EXPECT_EQ(text("timingSummary"), "");
    EXPECT_EQ(text("departureSummary"), "");
    // This covers writes to any parameter, not just the two texts above.
    EXPECT_TRUE(instance->changes().empty());
    refresh();
    // rfind() with position 0 can match only at the very start, so a result of 0 means "begins
    // with".
    EXPECT_EQ(text("timingSummary").rfind("Total ", 0), 0u) << text("timingSummary");
    EXPECT_EQ(text("departureSummary").rfind("START : ", 0), 0u) << text("departureSummary");
}

TEST_F(PanelRefresh, TimingSummaryOfTheDefaults)
{
    // 3 s at 24 fps, every control at its default.
    refresh();
    // The total is the sum of the two parts: 0.65 + 1.79 = 2.44 s.
    EXPECT_EQ(text("timingSummary").rfind("Total 2.44 s = arrivee 0.65 s + amorti 1.79 s | Durees respectees", 0), 0u)
        << text("timingSummary");
    edit("workflow", 1);
    EXPECT_EQ(text("timingSummary"), "Keyframes : progression manuelle. Boucle et timing automatiques inactifs.");
}

TEST_F(PanelRefresh, DepartureLineMarksAGeneratedStart)
{
    // The defaults generate the start: 80 px above the centre at 90 %, scaled by the amplitude.
    refresh();
    const std::string generated = text("departureSummary");
    EXPECT_EQ(generated.rfind("START : X ", 0), 0u) << generated;
    // The suffix is nine characters long, counting its leading space. The numbers between prefix
    // and suffix are not compared.
    EXPECT_EQ(generated.substr(generated.size() - 9), " (preset)") << generated;
    quietly("customStart", true);
    quietly("startPosition", {-12.25, 33.0});
    quietly("startSize", 75.0);
    quietly("startAngle", -15.0);
    refresh();
    // -12.25 is exactly representable, so one decimal is a tie, which rounds to the even digit:
    // -12.2, not -12.3. A custom start also loses the suffix.
    EXPECT_EQ(text("departureSummary"), "START : X -12.2 px | Y 33.0 px | 75.0 % | -15.0 deg");
}

// One row of the visibility table. A control named in neither list is not checked for that row.
struct Rule {
    const char* what;
    // Applied in this order, on top of what the earlier rows left behind.
    std::vector<std::pair<const char*, host::ParamValue>> settings;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
};

// Every rule both ways: a setting that shows a control, and the one that hides it again.
TEST_F(PanelRefresh, VisibilityRulesBothWays)
{
    const char* impact[] = {"shockTarget", "shockDuration", "shockWaveDuration", "shockTail", "shockForce", "shockWave",
                            "shockSpeed",  "shockCamera",   "shockTremor",       "shockX",    "shockY"};
    // Held as a vector so that the same list can be the shown side of one row and the hidden side
    // of the next.
    std::vector<const char*> shock(std::begin(impact), std::end(impact));
    // Row order matters, because settings carry over. "exit" sets only the usage and relies on
    // "entrance" having set workflow to 0; "manual exit" leaves it at 1 until "gel" resets it.
    // "rubber" keeps gelContinuous on, and "rigid" keeps deformation on, so there the material
    // alone must hide the controls.
    const Rule rules[] = {
        {"generated start", {{"customStart", false}}, {"amplitude"}, {"startPosition", "startSize", "startAngle"}},
        {"custom start", {{"customStart", true}}, {"startPosition", "startSize", "startAngle"}, {"amplitude"}},
        {"basic presets are custom", {{"customStart", false}, {"preset", 12}}, {"startPosition"}, {"amplitude"}},
        {"automatic", {{"workflow", 0}}, {}, {"progress"}},
        {"manual", {{"workflow", 1}}, {"progress"}, {"anticipationAmount"}},
        {"entrance", {{"workflow", 0}, {"usage", 1}}, {}, {"exitForce", "exitSpeed", "exitDuration"}},
        {"exit", {{"usage", 2}}, {"exitForce", "exitSpeed", "exitDuration"}, {}},
        {"entrance and exit", {{"usage", 3}}, {"exitForce", "exitSpeed", "exitDuration"}, {}},
        {"manual exit", {{"usage", 3}, {"workflow", 1}}, {}, {"exitForce", "exitSpeed", "exitDuration"}},
        {"gel", {{"workflow", 0}, {"material", 4}, {"gelContinuous", false}}, {"gelContinuous"}, {"gelForce"}},
        {"continuous gel", {{"gelContinuous", true}}, {"gelContinuous", "gelForce"}, {}},
        {"rubber", {{"material", 3}}, {}, {"gelContinuous", "gelForce"}},
        {"shock", {{"shockEnabled", true}}, shock, {}},
        {"no shock", {{"shockEnabled", false}}, {}, shock},
        {"still", {{"movement", 0}}, {}, {"loopPeriod", "loopAmount"}},
        {"moving", {{"movement", 2}}, {"loopPeriod", "loopAmount"}, {}},
        {"soft deformation", {{"material", 2}, {"deformation", true}}, {"deformationAmount", "deformationSmooth"}, {}},
        {"rigid", {{"material", 1}}, {}, {"deformationAmount", "deformationSmooth"}},
        {"no deformation", {{"material", 0}, {"deformation", false}}, {}, {"deformationAmount", "deformationSmooth"}},
        {"path", {{"pathEnabled", true}}, {"pathControl1", "pathControl2", "pathFollow"}, {}},
        {"straight", {{"pathEnabled", false}}, {}, {"pathControl1", "pathControl2", "pathFollow"}},
        {"anticipation", {{"anticipation", true}}, {"anticipationAmount", "anticipationDuration"}, {}},
        {"manual anticipation", {{"workflow", 1}}, {}, {"anticipationAmount", "anticipationDuration"}},
        {"no anticipation", {{"workflow", 0}, {"anticipation", false}}, {}, {"anticipationAmount"}},
        {"radial", {{"radialBlur", true}, {"chromaticAberration", false}}, {"radialAmount"}, {"chromaticAmount"}},
        {"chromatic", {{"radialBlur", false}, {"chromaticAberration", true}}, {"chromaticAmount"}, {"radialAmount"}},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.what);
        // The whole row is set before the single refresh, so half-applied combinations are never
        // judged.
        for (const auto& [name, value] : r.settings) quietly(name, value);
        refresh();
        for (const char* name : r.shown) EXPECT_FALSE(secret(name)) << name;
        for (const char* name : r.hidden) EXPECT_TRUE(secret(name)) << name;
    }
}

TEST_F(PanelRefresh, EnablingRulesBothWays)
{
    quietly("deformation", true);
    quietly("material", 1);
    refresh();
    EXPECT_FALSE(enabled("deformation"));  // rigid greys it out, even when on
    EXPECT_TRUE(secret("deformationAmount"));
    // The deformation switch is still on, so changing the material is enough to bring its amount
    // back.
    quietly("material", 0);
    refresh();
    EXPECT_TRUE(enabled("deformation"));
    EXPECT_FALSE(secret("deformationAmount"));

    // Manual workflow greys out the anticipation switch itself, and going back to 0 must release
    // it.
    quietly("workflow", 1);
    refresh();
    EXPECT_FALSE(enabled("anticipation"));
    quietly("workflow", 0);
    refresh();
    EXPECT_TRUE(enabled("anticipation"));
}

TEST_F(PanelRefresh, KeyedFxSwitchesAreReadAtTheRefreshTime)
{
    // The switch is off at frame 10 and on at frame 40, so a refresh that read one fixed time
    // would fail one of the two checks.
    ASSERT_EQ(instance->setKey("shockEnabled", 0, false), kOfxStatOK);
    ASSERT_EQ(instance->setKey("shockEnabled", 30, true), kOfxStatOK);
    host->setTime(10);
    refresh();
    EXPECT_TRUE(secret("shockForce"));
    host->setTime(40);
    refresh();
    EXPECT_FALSE(secret("shockForce"));
}

TEST_F(PanelRefresh, StopScopeNeedsTemporalClipAccess)
{
    EXPECT_TRUE(enabled("stopScope"));
    host::HostOptions without;
    without.temporalClipAccess = false;
    // A second start with only this host option changed, so the differing result comes from that
    // option.
    start(without);
    EXPECT_FALSE(enabled("stopScope"));
}

TEST_F(PanelRefresh, AnEmptyPresetFolderListsOnlyAucun)
{
    EXPECT_EQ(options("savedPresetList"), (std::vector<std::string>{"Aucun"}));
    // "Aucun" holds index 0, so saved presets count from 1.
    EXPECT_EQ(number("savedPresetList"), 0);
}

}  // namespace
}  // namespace kinova::interaction::testing
