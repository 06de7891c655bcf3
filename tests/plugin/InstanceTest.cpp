// The effect instance, built in this test program from the plug-in's own code and created by the
// project's test host through its entry points: members, creativeAt and setAt.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "CreativeFields.h"
#include "host/Host.h"
#include "host/Instance.h"
#include "host/ParamValue.h"
#include "host/Plugin.h"
#include "plugin/catalogue/ParameterCatalogue.h"
#include "plugin/instance/KinovaPlugin.h"

using kinova::KinovaPlugin;

namespace {

// Each test gets a new host and a new instance, so values and keys set in one test do not reach
// the next.
class Instance : public ::testing::Test {
protected:
    void SetUp() override
    {
        kinova::host::HostOptions options;
        options.echoMessages = false;
        host = std::make_unique<kinova::host::Host>(options);
        // The entry points are passed as functions of this program instead of being looked up in a
        // bundle. The instance is thus built from the same classes the tests include, which makes
        // its C++ members reachable.
        kinova::host::Plugin& linked =
            host->loadLinked("plugin_instance_tests", OfxGetNumberOfPlugins, OfxGetPlugin, OfxSetHost);
        host->setTime(0.0);
        e = &linked.createInstance(kOfxImageEffectContextFilter);
        // The stored pointer is untyped, so it is first cast to OFX::ImageEffect and only then
        // down to KinovaPlugin. The dynamic_cast gives null if the object is of another class.
        plugin =
            dynamic_cast<KinovaPlugin*>(static_cast<OFX::ImageEffect*>(e->props().getPointer(kOfxPropInstanceData)));
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // use plugin without checking it.
        ASSERT_NE(plugin, nullptr);
    }
    void TearDown() override { host.reset(); }

    // A key set as a user sets it in the host, which tells the instance.
    OfxStatus userSetKey(const std::string& name, double time, const kinova::host::ParamValue& value)
    {
        return e->setKey(name, time, value);
    }

    std::unique_ptr<kinova::host::Host> host;
    kinova::host::Instance* e = nullptr;
    KinovaPlugin* plugin = nullptr;
};

TEST_F(Instance, MapsHoldEachCatalogueRowByItsKind)
{
    EXPECT_EQ(plugin->handles().dstClip->name(), "Output");
    EXPECT_EQ(plugin->handles().srcClip->name(), "Source");
    // The counters tally the rows by kind while the loop runs and are compared with the map sizes
    // at the end.
    std::size_t doubles = 0, choices = 0, booleans = 0;
    for (const kinova::creative::Parameter& row : kinova::creative::parameters()) {
        const std::string id = row.id;
        // Adding up the three lookups shows that an id is in exactly one map: 0 would mean it was
        // not registered, 2 that it was registered under two kinds.
        const int in = int(plugin->handles().doubleParams.count(id) + plugin->handles().choiceParams.count(id) +
                           plugin->handles().booleanParams.count(id));
        EXPECT_EQ(in, 1) << id;
        switch (row.kind) {
        case kinova::creative::ParameterKind::Double:
            ++doubles;
            EXPECT_EQ(plugin->handles().doubleParams.count(id), 1u);
            break;
        case kinova::creative::ParameterKind::Choice:
            ++choices;
            EXPECT_EQ(plugin->handles().choiceParams.count(id), 1u);
            break;
        default: ++booleans; EXPECT_EQ(plugin->handles().booleanParams.count(id), 1u);
        }
    }
    // The loop proved that every row is in its map. Equal sizes now prove the reverse, that the
    // maps hold nothing besides catalogue rows.
    EXPECT_EQ(plugin->handles().doubleParams.size(), doubles);
    EXPECT_EQ(plugin->handles().choiceParams.size(), choices);
    EXPECT_EQ(plugin->handles().booleanParams.size(), booleans);
    // These handles must be the same objects as the map entries, so the pointers are compared and
    // not the names.
    EXPECT_EQ(plugin->handles().motionBlur, plugin->handles().booleanParams.at("motionBlur"));
    EXPECT_EQ(plugin->handles().shutterAngle, plugin->handles().doubleParams.at("shutterAngle"));
    EXPECT_EQ(plugin->handles().blurSamples, plugin->handles().choiceParams.at("blurSamples"));
    EXPECT_EQ(plugin->handles().edgeMode, plugin->handles().choiceParams.at("edgeMode"));
    EXPECT_EQ(plugin->handles().presetMenu->getName(), "presetMenu");
    EXPECT_EQ(plugin->handles().animationSpeed->getName(), "animationSpeed");
    EXPECT_EQ(plugin->handles().pathControl2->getName(), "pathControl2");
    EXPECT_EQ(plugin->handles().savedPresetList->getName(), "savedPresetList");
    EXPECT_FALSE(plugin->updating);
    EXPECT_FALSE(plugin->renderLogged.load());
    EXPECT_EQ(plugin->handles().presetStatus->getValue(), "Aucun preset selectionne. Reglages actuels conserves.");
}

// A fresh instance reads every creative control at its catalogue row's default; the positions are
// the effect's own 2D parameters, whose defaults are pinned here.
TEST_F(Instance, CreativeControlsAtTheCatalogueDefaults)
{
    // With no keys set, the values do not depend on the time, so any time would do here.
    const kinova::creative::Controls c = plugin->creativeAt(12.0);
    // Each field carries its parameter's id and a getter on the record, so one loop can compare
    // all of them with their rows.
    for (const auto& field : kinova::testing::creativeFields()) {
        SCOPED_TRACE(field.id);
        EXPECT_EQ(field.get(c), kinova::testing::catalogueRow(field.id).defaultValue);
    }
    EXPECT_EQ(c.startPosition.x, 0.0);
    EXPECT_EQ(c.startPosition.y, 80.0);
    EXPECT_EQ(c.endPosition.x, 0.0);
    EXPECT_EQ(c.endPosition.y, 0.0);
    EXPECT_EQ(c.pathControl1.x, 0.0);
    EXPECT_EQ(c.pathControl1.y, 120.0);
    EXPECT_EQ(c.pathControl2.x, 0.0);
    EXPECT_EQ(c.pathControl2.y, 120.0);
}

TEST_F(Instance, EveryFieldIsReadFromItsParameter)
{
    // Values unlike the record's own initial values, so a field left unread shows.
    plugin->handles().choiceParams.at("preset")->setValue(15);
    plugin->handles().choiceParams.at("workflow")->setValue(1);
    plugin->handles().booleanParams.at("fade")->setValue(false);
    plugin->handles().booleanParams.at("customStart")->setValue(true);
    plugin->handles().doubleParams.at("margin")->setValue(1.25);
    plugin->handles().doubleParams.at("arrival")->setValue(2.0);
    plugin->handles().startPosition->setValue(-7.0, 9.0);
    plugin->handles().pathControl2->setValue(3.0, -3.0);
    const kinova::creative::Controls c = plugin->creativeAt(0.0);
    EXPECT_EQ(c.preset, 15);
    EXPECT_EQ(c.workflow, 1);
    EXPECT_FALSE(c.fade);
    EXPECT_TRUE(c.customStart);
    EXPECT_EQ(c.margin, 1.25);
    EXPECT_EQ(c.arrival, 2.0);
    EXPECT_EQ(c.startPosition.x, -7.0);
    EXPECT_EQ(c.startPosition.y, 9.0);
    EXPECT_EQ(c.pathControl2.x, 3.0);
    EXPECT_EQ(c.pathControl2.y, -3.0);
    // pathControl1 was not set, so its default shows that the value given to pathControl2 went to
    // that point alone.
    EXPECT_EQ(c.pathControl1.x, 0.0);
}

// The keys run from -50 at time 0 to 150 at time 10, which is 20 per unit of time: 2.5 gives -50 +
// 50 = 0 and 9 gives -50 + 180 = 130. Before the first key and after the last, the nearest key's
// value holds.
TEST_F(Instance, KeyframedProgressComesBackAsTheHostInterpolatesIt)
{
    ASSERT_EQ(userSetKey("progress", 0.0, {-50.0}), kOfxStatOK);
    ASSERT_EQ(userSetKey("progress", 10.0, {150.0}), kOfxStatOK);
    struct Case {
        double time, progress;
    };
    for (const Case& c : {Case{-4.0, -50.0}, Case{0.0, -50.0}, Case{2.5, 0.0}, Case{5.0, 50.0}, Case{9.0, 130.0},
                          Case{10.0, 150.0}, Case{30.0, 150.0}})
        EXPECT_EQ(plugin->creativeAt(c.time).progress, c.progress) << "at " << c.time;
}

// Without keys, setAt must change the constant value and not create a key at time 15. Reading at 0
// and at 99 gives the same 120, which a value tied to one time would not guarantee after later
// edits.
TEST_F(Instance, SetAtKeepsAnUnanimatedParameterConstant)
{
    OFX::DoubleParam* amplitude = plugin->handles().doubleParams.at("amplitude");
    KinovaPlugin::setAt(amplitude, 15.0, 120.0);
    EXPECT_EQ(amplitude->getNumKeys(), 0u);
    EXPECT_EQ(amplitude->getValueAtTime(0.0), 120.0);
    EXPECT_EQ(amplitude->getValueAtTime(99.0), 120.0);

    // The same rule for the 2D, boolean and choice forms of setAt.
    KinovaPlugin::setAt(plugin->handles().endPosition, 15.0, 4.0, -2.0);
    KinovaPlugin::setAt(plugin->handles().booleanParams.at("pathEnabled"), 15.0, true);
    KinovaPlugin::setAt(plugin->handles().choiceParams.at("material"), 15.0, 3);
    EXPECT_EQ(plugin->handles().endPosition->getNumKeys(), 0u);
    // Read at a time other than the 15 passed to setAt, since a constant has to be visible
    // everywhere.
    const kinova::creative::Controls c = plugin->creativeAt(-3.0);
    EXPECT_EQ(c.endPosition.x, 4.0);
    EXPECT_EQ(c.endPosition.y, -2.0);
    EXPECT_TRUE(c.pathEnabled);
    EXPECT_EQ(c.material, 3);
}

TEST_F(Instance, SetAtAddsAKeyBetweenExistingKeys)
{
    ASSERT_EQ(userSetKey("amplitude", 10.0, {100.0}), kOfxStatOK);
    ASSERT_EQ(userSetKey("amplitude", 20.0, {200.0}), kOfxStatOK);
    OFX::DoubleParam* amplitude = plugin->handles().doubleParams.at("amplitude");
    // Linear interpolation would give 150 at this time, so reading back 400 can only come from the
    // new key.
    KinovaPlugin::setAt(amplitude, 15.0, 400.0);
    ASSERT_EQ(amplitude->getNumKeys(), 3u);
    // Keys are numbered in order of time, so index 1 is the one between 10 and 20.
    EXPECT_EQ(amplitude->getKeyTime(1), 15.0);
    EXPECT_EQ(amplitude->getValueAtTime(10.0), 100.0);
    EXPECT_EQ(amplitude->getValueAtTime(15.0), 400.0);
    EXPECT_EQ(amplitude->getValueAtTime(20.0), 200.0);

    ASSERT_EQ(userSetKey("startPosition", 10.0, {0.0, 0.0}), kOfxStatOK);
    ASSERT_EQ(userSetKey("startPosition", 20.0, {10.0, 10.0}), kOfxStatOK);
    KinovaPlugin::setAt(plugin->handles().startPosition, 15.0, -1.0, 1.0);
    EXPECT_EQ(plugin->handles().startPosition->getNumKeys(), 3u);
    EXPECT_EQ(plugin->creativeAt(15.0).startPosition.x, -1.0);
    // Time 17.5 is halfway between the new key, with y = 1 at 15, and the old one, with y = 10 at
    // 20, hence 1 + 4.5 = 5.5.
    EXPECT_EQ(plugin->creativeAt(17.5).startPosition.y, 5.5);
}

}  // namespace
