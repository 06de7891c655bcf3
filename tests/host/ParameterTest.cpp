// Parameters through the host: the panel, descriptor properties of every type, values and
// keys, the change notifications with their reasons, edit blocks, and the suite used as a
// plug-in uses it.

#include <gtest/gtest.h>

#include <cfloat>

#include "HostTestSupport.h"
#include "host/Diagnostics.h"
#include "host/HostError.h"
#include "host/Instance.h"
#include "host/Panel.h"
#include "host/Param.h"
#include "host/ParamSet.h"
#include "host/Plugin.h"

namespace kinova::host {
namespace {

// These tests work a test plug-in's parameters from two sides: the instance's own methods, which
// act as a user would, and the C parameter suite, which acts as the plug-in. Both sides reach the
// same values and keys, so a write through one is often checked through the other, along with the
// log of changes, the plug-in's messages and the host's diagnostics. Each fixture test gets a new
// host, plug-in and instance, so no edits carry over. The tests outside the fixture build their
// own host, as they alter the descriptor rather than a ready instance.
class ParameterTest : public ::testing::Test {
protected:
    // The order of these members matters: they are initialised from top to bottom, the plug-in
    // comes from the host and the instance from the plug-in.
    Host host{test::quietOptions()};
    Plugin& plugin = host.load(test::paramsPath());
    Instance& instance = plugin.createInstance();
    const OfxParameterSuiteV1& suite = *suites::parameter();
    OfxParamHandle handle(const std::string& name) { return instance.param(name).handle(); }
};

// Takes one level of the tree and leaves the children out, so nesting is checked by calling it
// again on a group's children.
std::vector<std::string> names(const std::vector<PanelNode>& nodes)
{
    std::vector<std::string> out;
    for (const auto& n : nodes) out.push_back(n.param->name());
    return out;
}

TEST_F(ParameterTest, ThePanelNestsGroupsInDeclarationOrder)
{
    const Panel panel = plugin.panel();
    ASSERT_EQ(panel.pages.size(), 1u);
    EXPECT_EQ(panel.pages[0].param->name(), "Main");
    // The page's list is separate from the tree: it has 21 entries, while the tree holds 18 at the
    // top, four in 'grp' and one in 'inner', 23 in all.
    EXPECT_EQ(panel.pages[0].children.size(), 21u);
    EXPECT_EQ(names(panel.tree),
              (std::vector<std::string>{"grp", "int", "int2", "int3", "dbl", "dbl2", "dbl3", "rgb", "rgba", "flag",
                                        "menu", "text", "label", "custom", "button", "echo", "fixed", "hidden"}));
    // The first entry is known to be 'grp' from the comparison above.
    const PanelNode& group = panel.tree[0];
    EXPECT_EQ(names(group.children), (std::vector<std::string>{"inner", "source", "mirror", "setKeys"}));
    EXPECT_EQ(names(group.children[0].children), std::vector<std::string>{"deep"});
    EXPECT_TRUE(panel.problems.empty());
    // Both contexts declare the same parameters.
    std::vector<std::string> filter, general;
    for (const auto& p : plugin.contextDescriptor(kOfxImageEffectContextFilter)->params().all())
        filter.push_back(p->name());
    for (const auto& p : plugin.contextDescriptor(kOfxImageEffectContextGeneral)->params().all())
        general.push_back(p->name());
    EXPECT_EQ(filter, general);
}

TEST_F(ParameterTest, EachTypeDeclaresItsStandardProperties)
{
    const Effect& d = *plugin.contextDescriptor(kOfxImageEffectContextFilter);
    struct Case {
        const char* param;
        const char* property;
        PropType type;
        int dimension;
    };
    // The dimension is the number of values in the property: one per component for most defaults
    // and limits, one per option for 'menu', one per child for the page 'Main'.
    const Case cases[] = {
        {"int", kOfxParamPropDefault, PropType::Int, 1},
        {"int2", kOfxParamPropMin, PropType::Int, 2},
        {"int3", kOfxParamPropDisplayMax, PropType::Int, 3},
        {"dbl", kOfxParamPropIncrement, PropType::Double, 1},
        {"dbl2", kOfxParamPropDefault, PropType::Double, 2},
        {"dbl3", kOfxParamPropDimensionLabel, PropType::String, 3},
        {"rgba", kOfxParamPropDefault, PropType::Double, 4},
        {"flag", kOfxParamPropDefault, PropType::Int, 1},
        {"menu", kOfxParamPropChoiceOption, PropType::String, 3},
        {"text", kOfxParamPropStringMode, PropType::String, 1},
        {"custom", kOfxParamPropCustomInterpCallbackV1, PropType::Pointer, 1},
        {"button", kOfxParamPropHint, PropType::String, 1},
        {"grp", kOfxParamPropGroupOpen, PropType::Int, 1},
        {"Main", kOfxParamPropPageChild, PropType::String, 21},
        {"dbl", kOfxParamPropAnimates, PropType::Int, 1},
    };
    for (const Case& c : cases) {
        const PropertySet& p = d.params().find(c.param)->props();
        // Stops here if the property is absent, since its type and dimension would then mean
        // nothing.
        ASSERT_TRUE(p.has(c.property)) << c.param << " " << c.property;
        EXPECT_EQ(p.type(c.property), c.type) << c.param << " " << c.property;
        EXPECT_EQ(p.dimension(c.property), c.dimension) << c.param << " " << c.property;
    }
    // Properties of other types are not there to be set.
    const auto& ps = *suites::property();
    // A property set takes just the names defined for its type. A button has no default, a group
    // cannot animate and an integer has no increment, so each write returns the unknown status
    // instead of adding the property.
    EXPECT_EQ(ps.propSetInt(d.params().find("button")->props().handle(), kOfxParamPropDefault, 0, 1),
              kOfxStatErrUnknown);
    EXPECT_EQ(ps.propSetInt(d.params().find("grp")->props().handle(), kOfxParamPropAnimates, 0, 1), kOfxStatErrUnknown);
    EXPECT_EQ(ps.propSetDouble(d.params().find("int")->props().handle(), kOfxParamPropIncrement, 0, 1),
              kOfxStatErrUnknown);
    EXPECT_EQ(ps.propSetInt(d.props().handle(), "OfxImageEffectPropNoSuch", 0, 1), kOfxStatErrUnknown);
    // The refusal also leaves a diagnostic that names the call, the property and the kind of
    // object.
    EXPECT_TRUE(host.diagnostics().contains("propSetInt(OfxImageEffectPropNoSuch) on effect descriptor in"));
}

TEST_F(ParameterTest, InstancesStartAtTheirDefaults)
{
    // One value type covers them all: a single number, a list with one entry per component, a
    // boolean or a string.
    const std::pair<const char*, ParamValue> cases[] = {
        {"int", 3},        {"int2", {1, 2}},    {"int3", {1, 2, 3}},      {"dbl", 0.5},
        {"dbl2", {0, 80}}, {"dbl3", {1, 2, 3}}, {"rgb", {0.1, 0.2, 0.3}}, {"rgba", {0.1, 0.2, 0.3, 0.4}},
        {"flag", true},    {"menu", 1},         {"custom", "a"},          {"source", 1.0},
        {"mirror", 2.0},   {"hidden", false},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(instance.value(name), expected) << name;
    EXPECT_EQ(instance.value("text"), ParamValue("hello"));
    // Starting at the defaults is not an edit, so the log of changes begins empty.
    EXPECT_TRUE(instance.changes().empty());
    EXPECT_EQ(instance.param("text").props().getString(kOfxPropType), kOfxTypeParameterInstance);
}

TEST_F(ParameterTest, AUserEditAndThePluginsReactionCarryTheirReasons)
{
    // A time other than 0 shows that the edit is stamped with the current time. Clearing the logs
    // drops what was said during loading and creation, so the messages can be compared as a whole
    // below.
    host.setTime(4);
    host.clearLogs();
    ASSERT_EQ(instance.setValue("source", 3.0), kOfxStatOK);
    // The plug-in answers an edit of 'source' by writing twice its value to 'mirror': 3 gives 6.
    EXPECT_EQ(instance.value("mirror"), ParamValue(6.0));
    const auto changes = instance.changes();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].name, "source");
    EXPECT_EQ(changes[0].reason, kOfxChangeUserEdited);
    // Depth counts the notifications an edit is nested in. The user's edit is at 0; the write made
    // while the plug-in hears about it is at 1.
    EXPECT_EQ(changes[0].depth, 0);
    EXPECT_EQ(changes[0].time, 4);
    EXPECT_EQ(changes[1].name, "mirror");
    EXPECT_EQ(changes[1].reason, kOfxChangePluginEdited);
    EXPECT_EQ(changes[1].depth, 1);
    EXPECT_EQ(changes[1].editBlock, "Mirror edit");
    const auto blocks = instance.editBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].name, "Mirror edit");
    EXPECT_TRUE(blocks[0].closed);
    // The block covers a half-open range of the change log: from 1 up to but not including 2,
    // which is the 'mirror' change alone. The user's edit at index 0 lies outside it.
    EXPECT_EQ(blocks[0].firstChange, 1u);
    EXPECT_EQ(blocks[0].endChange, 2u);
    // What the plug-in heard, bracket by bracket.
    std::vector<std::string> heard;
    for (const auto& m : host.messages()) heard.push_back(m.text);
    // The plug-in's begin and end lie inside the user's pair, because its write is announced
    // before the call that made it has returned.
    EXPECT_EQ(heard, (std::vector<std::string>{"begin OfxChangeUserEdited",
                                               "changed OfxTypeParameter source OfxChangeUserEdited 4 scale 1",
                                               "begin OfxChangePluginEdited",
                                               "changed OfxTypeParameter mirror OfxChangePluginEdited 4 scale 1",
                                               "end OfxChangePluginEdited", "end OfxChangeUserEdited"}));
}

TEST_F(ParameterTest, SelfFeedingEditsStopAtTheDepthLimit)
{
    ASSERT_EQ(instance.setValue("echo", 0.0), kOfxStatOK);
    // On each change of 'echo' the plug-in writes the value plus one, which is a change again. The
    // first edit writes 0 at depth 0, so depth and value rise together: with a limit of 3 the
    // accepted values would be 0, 1 and 2, which makes three changes and a last value of limit -
    // 1.
    const int limit = Instance::maximumChangeDepth;
    EXPECT_EQ(instance.value("echo"), ParamValue(double(limit - 1)));
    EXPECT_EQ(static_cast<int>(instance.changes().size()), limit);
    EXPECT_EQ(instance.changes().back().depth, limit - 1);
    // The next write, one level too deep, would have stored the limit itself. It is refused, and
    // the plug-in reports that a single time.
    EXPECT_EQ(test::messagesStarting(host, "echo refused"),
              std::vector<std::string>{"echo refused at " + std::to_string(limit) + " with 1"});
    EXPECT_TRUE(host.diagnostics().contains("nest deeper than"));
}

TEST_F(ParameterTest, KeysInterpolateLinearlyForNumbersAndStepForTheRest)
{
    struct Case {
        const char* name;
        ParamValue first, last;
        ParamValue quarter;  // the value a quarter of the way from the key at 0 to the key at 8
    };
    const Case cases[] = {
        {"dbl", 0.0, 0.8, 0.2},
        {"dbl2", {0, 100}, {40, 0}, {10, 75}},
        {"int", 0, 6, 2},  // 1.5 rounds to 2
        {"rgb", {0, 0, 0}, {1, 0.5, 0.25}, {0.25, 0.125, 0.0625}},
        {"flag", false, true, false},
        {"menu", 0, 2, 0},
        {"text", "one", "two", "one"},
        {"custom", "p", "q", "p>q@0.25"},  // the plug-in's own interpolation
    };
    for (const Case& c : cases) {
        // Setting a key also proves that the parameter animates, which booleans, choices, strings
        // and custom parameters do not by default; this plug-in asks for it on the ones used here.
        ASSERT_EQ(instance.setKey(c.name, 0, c.first), kOfxStatOK) << c.name;
        ASSERT_EQ(instance.setKey(c.name, 8, c.last), kOfxStatOK) << c.name;
        // Time 2 is a quarter of the way to 8. For 'dbl2' the components run from 0 to 40 and from
        // 100 to 0, which gives 10 and 75. Types that step keep the first key's value until the
        // next key.
        EXPECT_EQ(instance.valueAt(c.name, 2), c.quarter) << c.name;
        EXPECT_EQ(instance.valueAt(c.name, -5), c.first) << c.name;  // held before the first key
        EXPECT_EQ(instance.valueAt(c.name, 9), c.last) << c.name;    // and after the last
        EXPECT_EQ(instance.numKeys(c.name), 2) << c.name;
        EXPECT_EQ(instance.param(c.name).props().getInt(kOfxParamPropIsAnimating), 1) << c.name;
    }
}

TEST_F(ParameterTest, ValuesPassThroughTheSuiteInTheirOwnTypes)
{
    // The suite's value calls are variadic, so the compiler checks neither the number nor the type
    // of the pointers. They must fit the parameter: two doubles for 'dbl2', four for 'rgba', three
    // ints for 'int3', one int for a choice, a char pointer for a string.
    double x = 0, y = 0, z = 0, w = 0;
    int i = 0, j = 0, k = 0;
    char* s = nullptr;
    ASSERT_EQ(suite.paramGetValue(handle("dbl2"), &x, &y), kOfxStatOK);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 80);
    ASSERT_EQ(suite.paramGetValue(handle("rgba"), &x, &y, &z, &w), kOfxStatOK);
    EXPECT_EQ(w, 0.4);
    ASSERT_EQ(suite.paramGetValue(handle("int3"), &i, &j, &k), kOfxStatOK);
    EXPECT_EQ(k, 3);
    ASSERT_EQ(suite.paramGetValue(handle("menu"), &i), kOfxStatOK);
    EXPECT_EQ(i, 1);
    // A parameter without keys gives the same value at whatever time is asked for.
    ASSERT_EQ(suite.paramGetValueAtTime(handle("text"), 3.0, &s), kOfxStatOK);
    EXPECT_STREQ(s, "hello");
    // Set as the plug-in: reported back as a plug-in edit, to which this plug-in does not react.
    ASSERT_EQ(suite.paramSetValue(handle("source"), 2.5), kOfxStatOK);
    // These writes come from the test itself, outside any action, and the host accepts them there.
    ASSERT_EQ(suite.paramSetValue(handle("int2"), 7, 8), kOfxStatOK);
    ASSERT_EQ(suite.paramSetValue(handle("text"), "typed"), kOfxStatOK);
    EXPECT_EQ(instance.value("source"), ParamValue(2.5));
    // Had the plug-in reacted as it does to a user's edit, 'mirror' would be 5 here. It keeps its
    // default of 2.
    EXPECT_EQ(instance.value("mirror"), ParamValue(2.0));
    EXPECT_EQ(instance.value("int2"), ParamValue({7, 8}));
    EXPECT_EQ(instance.value("text"), ParamValue("typed"));
    const auto changes = instance.changes();
    // Three writes give three changes, with none added by a reaction of the plug-in.
    ASSERT_EQ(changes.size(), 3u);
    for (const auto& c : changes) EXPECT_EQ(c.reason, kOfxChangePluginEdited) << c.name;
    // A key on a parameter that does not animate is refused.
    const ParamValue fixed = instance.valueAt("fixed", 0);
    // The time comes before the value: this asks for a key of value 4 at time 12.
    EXPECT_EQ(suite.paramSetValueAtTime(handle("fixed"), 12.0, 4.0), kOfxStatErrUnsupported);
    EXPECT_EQ(instance.numKeys("fixed"), 0);
    // Compared with the value read before the call: a refused key must not fall back to setting
    // the plain value.
    EXPECT_EQ(instance.valueAt("fixed", 0), fixed);
}

TEST_F(ParameterTest, AButtonCanKeyAnotherParameter)
{
    ASSERT_EQ(instance.press("setKeys"), kOfxStatOK);
    EXPECT_EQ(instance.keyTimes("dbl"), (std::vector<double>{10, 20}));
    // Halfway between the two keys, so this checks their values as well as their times.
    EXPECT_DOUBLE_EQ(instance.valueAt("dbl", 15)[0], 0.5);
    const auto changes = instance.changes();
    // The first change is the press itself, followed by one for each key, stamped with the key's
    // time rather than the current one.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[1].name, "dbl");
    EXPECT_EQ(changes[1].time, 10);
    EXPECT_EQ(changes[2].time, 20);
    // With keys, a user's entry keys the current time, as in an animated field.
    host.setTime(30);
    ASSERT_EQ(instance.setValue("dbl", 0.9), kOfxStatOK);
    // The new entry adds a key at 30 and leaves the other two in place.
    EXPECT_EQ(instance.keyTimes("dbl"), (std::vector<double>{10, 20, 30}));
}

TEST_F(ParameterTest, KeyQueriesFollowTheSuitesRules)
{
    // A ramp from 0 at time 0 to 1 at time 10; the numbers below follow from it.
    ASSERT_EQ(instance.setKey("dbl", 0, 0.0), kOfxStatOK);
    ASSERT_EQ(instance.setKey("dbl", 10, 1.0), kOfxStatOK);
    OfxParamHandle dbl = handle("dbl");
    double t = 0;
    EXPECT_EQ(suite.paramGetKeyTime(dbl, 1, &t), kOfxStatOK);
    EXPECT_EQ(t, 10);
    // Keys are counted from 0, so with two keys index 2 is one past the end.
    EXPECT_EQ(suite.paramGetKeyTime(dbl, 2, &t), kOfxStatErrBadIndex);
    struct Case {
        double time;
        int direction;
        OfxStatus status;
        int index;
    };
    // Direction 0 asks for a key at exactly this time, a negative one for the nearest key before
    // it, a positive one for the nearest after it. The search leaves out the time itself: looking
    // back from the key at 0 or ahead from the one at 10 finds nothing.
    const Case cases[] = {{10, 0, kOfxStatOK, 1}, {5, 0, kOfxStatFailed, -1},  {5, -1, kOfxStatOK, 0},
                          {5, 1, kOfxStatOK, 1},  {0, -1, kOfxStatFailed, -1}, {10, 1, kOfxStatFailed, -1}};
    for (const Case& c : cases) {
        int index = -1;
        EXPECT_EQ(suite.paramGetKeyIndex(dbl, c.time, c.direction, &index), c.status) << c.time << " " << c.direction;
        // The index has a meaning only when a key was found.
        if (c.status == kOfxStatOK) {
            EXPECT_EQ(index, c.index) << c.time << " " << c.direction;
        }
    }
    double slope = 0, area = 0;
    ASSERT_EQ(suite.paramGetDerivative(dbl, 5.0, &slope), kOfxStatOK);
    // The ramp climbs 1 over 10 units of time.
    EXPECT_NEAR(slope, 0.1, 1e-12);
    // The triangle under the ramp is 10 * 1 / 2 = 5; from 10 to 20 the value stays at 1 and adds
    // 10.
    ASSERT_EQ(suite.paramGetIntegral(dbl, 0.0, 20.0, &area), kOfxStatOK);
    EXPECT_NEAR(area, 5 + 10, 1e-12);  // the ramp, then the last key held
    // Copies carry the keys, shifted.
    ASSERT_EQ(suite.paramCopy(handle("source"), dbl, 100, nullptr), kOfxStatOK);
    // The offset is added to each key time: 0 and 10 become 100 and 110.
    EXPECT_EQ(instance.keyTimes("source"), (std::vector<double>{100, 110}));
    // An integer cannot take over the curve of a double: the types must fit.
    EXPECT_EQ(suite.paramCopy(handle("int"), dbl, 0, nullptr), kOfxStatErrValue);
    // The curve has a value at 5 but no key there, and deleting needs a key at that very time.
    EXPECT_EQ(suite.paramDeleteKey(dbl, 5), kOfxStatErrBadIndex);
    ASSERT_EQ(suite.paramDeleteKey(dbl, 0), kOfxStatOK);
    host.setTime(3);
    ASSERT_EQ(suite.paramDeleteAllKeys(dbl), kOfxStatOK);
    EXPECT_EQ(instance.numKeys("dbl"), 0);
    // With the key at 0 gone, the one at 10 is the last left and its value is held on both sides.
    // At time 3 the curve therefore gives 1, where the full ramp would have given 0.3.
    EXPECT_EQ(instance.value("dbl"), ParamValue(1.0));  // what the curve held at the current time
}

TEST_F(ParameterTest, MisuseIsRefusedWithTheSuitesStatus)
{
    double d = 0;
    // Its address serves as a handle the host never gave out.
    int local = 0;
    OfxParamSetHandle descriptorSet = plugin.contextDescriptor(kOfxImageEffectContextFilter)->params().handle();
    OfxParamSetHandle instanceSet = instance.params().handle();
    OfxParamHandle descriptorParam =
        plugin.contextDescriptor(kOfxImageEffectContextFilter)->params().find("dbl")->handle();
    OfxPropertySetHandle props = nullptr;
    // Groups and push buttons hold no value, so there is nothing to read. The handle itself is
    // valid, hence a different status from the bad handles below.
    EXPECT_EQ(suite.paramGetValue(handle("grp"), &d), kOfxStatErrUnsupported);
    EXPECT_EQ(suite.paramGetValue(handle("button"), &d), kOfxStatErrUnsupported);
    // A descriptor's parameter only describes: values exist on instances, so its handle is refused
    // like an invalid one.
    EXPECT_EQ(suite.paramGetValue(descriptorParam, &d), kOfxStatErrBadHandle);
    EXPECT_EQ(suite.paramGetValue(nullptr, &d), kOfxStatErrBadHandle);
    EXPECT_EQ(suite.paramGetValue(reinterpret_cast<OfxParamHandle>(&local), &d), kOfxStatErrBadHandle);
    // Here the handle is right and the place to store the result is missing.
    EXPECT_EQ(suite.paramGetValue(handle("dbl"), nullptr), kOfxStatErrValue);
    EXPECT_EQ(suite.paramGetDerivative(handle("int"), 0.0, &d), kOfxStatErrUnsupported);
    EXPECT_EQ(suite.paramGetHandle(instanceSet, "nope", nullptr, nullptr), kOfxStatErrUnknown);
    // Parameters are defined on a descriptor. Once an instance exists, its set takes no new ones.
    EXPECT_EQ(suite.paramDefine(instanceSet, kOfxParamTypeDouble, "late", &props), kOfxStatErrUnsupported);
    // Names are unique within a set, even when the type is the same.
    EXPECT_EQ(suite.paramDefine(descriptorSet, kOfxParamTypeDouble, "dbl", &props), kOfxStatErrExists);
    EXPECT_EQ(suite.paramDefine(descriptorSet, "OfxParamTypeNoSuch", "x", &props), kOfxStatErrUnknown);
    // No edit block is open, so there is none to end.
    EXPECT_EQ(suite.paramEditEnd(instanceSet), kOfxStatFailed);
    EXPECT_EQ(suite.paramEditBegin(descriptorSet, "x"), kOfxStatErrBadHandle);
    // The host API refuses what no user could do.
    EXPECT_THROW(instance.setValue("nope", 1.0), HostError);
    // The value must have the parameter's shape: 'dbl2' needs two components and 'text' a string.
    EXPECT_THROW(instance.setValue("dbl2", 1.0), HostError);
    EXPECT_THROW(instance.setValue("text", 1.0), HostError);
    EXPECT_THROW(instance.setKey("label", 0, "x"), HostError);
    EXPECT_THROW(instance.press("dbl"), HostError);
    // EXPECT_THROW checks just the type of the exception, so the message is compared by catching
    // it here. FAIL is reached if nothing was thrown.
    try {
        instance.value("nope");
        FAIL();
    } catch (const HostError& e) {
        EXPECT_STREQ(e.what(), "unknown parameter 'nope' of plug-in 'com.kinova.test.Params'");
    }
}

TEST_F(ParameterTest, ClipChangesReachThePlugin)
{
    // The notification goes out as a user's edit at the current time, which is still 0 in a new
    // host.
    ASSERT_EQ(instance.clipChanged("Source"), kOfxStatOK);
    EXPECT_EQ(test::messagesStarting(host, "changed OfxTypeClip"),
              std::vector<std::string>{"changed OfxTypeClip Source OfxChangeUserEdited 0 scale 1"});
    // A clip name the plug-in does not have is an error of the caller, not a status.
    EXPECT_THROW(instance.clipChanged("Matte"), HostError);
}

}  // namespace
}  // namespace kinova::host

namespace kinova::host {
namespace {

// The standard's "Animation" rules: numbers and colours animate by default; booleans, choices,
// strings and custom parameters may, where the host supports it, but not by default; push
// buttons, groups and pages cannot.
TEST(AnimationDefaults, EachTypeAnimatesAsTheStandardSays)
{
    Host host(test::quietOptions());
    Plugin& plugin = host.load(test::paramsPath());
    // New parameters are defined on the descriptor itself, which is still open to them, so one of
    // each type can be tried.
    ParamSet& set = plugin.contextDescriptor(kOfxImageEffectContextFilter)->params();
    struct Case {
        const char* type;
        int animates;  // -1: cannot animate (no such property)
    };
    const Case cases[] = {
        {"OfxParamTypeInteger", 1}, {"OfxParamTypeInteger2D", 1},   {"OfxParamTypeInteger3D", 1},
        {"OfxParamTypeDouble", 1},  {"OfxParamTypeDouble2D", 1},    {"OfxParamTypeDouble3D", 1},
        {"OfxParamTypeRGB", 1},     {"OfxParamTypeRGBA", 1},        {"OfxParamTypeBoolean", 0},
        {"OfxParamTypeChoice", 0},  {"OfxParamTypeStrChoice", 0},   {"OfxParamTypeString", 0},
        {"OfxParamTypeCustom", 0},  {"OfxParamTypePushButton", -1}, {"OfxParamTypeGroup", -1},
        {"OfxParamTypePage", -1},
    };
    for (const Case& c : cases) {
        Param* p = nullptr;
        // The prefix and the type make a name of its own for each case; a repeated name would be
        // refused. The boolean is found again by this name below.
        ASSERT_EQ(set.define(c.type, (std::string("t_") + c.type).c_str(), &p), kOfxStatOK) << c.type;
        // A type that cannot animate must lack the property altogether, not just hold 0 in it. It
        // is read only where it is expected.
        EXPECT_EQ(p->props().has(kOfxParamPropAnimates), c.animates >= 0) << c.type;
        if (c.animates >= 0) {
            EXPECT_EQ(p->props().getInt(kOfxParamPropAnimates), c.animates) << c.type;
        }
        // The answer is false both for a property set to 0 and for one that does not exist.
        EXPECT_EQ(p->animates(), c.animates == 1) << c.type;
    }
    // The host supports animating those that may animate: a plug-in that asks gets it.
    for (const char* supports : {"OfxParamHostPropSupportsBooleanAnimation", "OfxParamHostPropSupportsChoiceAnimation",
                                 "OfxParamHostPropSupportsStringAnimation", "OfxParamHostPropSupportsCustomAnimation"})
        EXPECT_EQ(host.description().getInt(supports), 1) << supports;
    Param* flag = set.find("t_OfxParamTypeBoolean");
    // Set after the parameter was defined: the answer follows the property as it is now and is not
    // fixed at definition.
    flag->props().setInt(kOfxParamPropAnimates, 1);
    EXPECT_TRUE(flag->animates());
}

TEST_F(ParameterTest, KeysOnAParameterThatDoesNotAnimateAreRefused)
{
    // The same rule seen from both sides: the host's own methods throw, while the suite call below
    // returns a status.
    EXPECT_THROW(instance.setKey("hidden", 4, true), HostError);  // a boolean, by default
    EXPECT_THROW(instance.setKey("fixed", 4, 1.0), HostError);    // said not to animate
    EXPECT_EQ(suite.paramSetValueAtTime(handle("hidden"), 4.0, 1), kOfxStatErrUnsupported);
    EXPECT_EQ(instance.numKeys("hidden"), 0);
    // For the plug-in's call the reason also goes to the diagnostics, with the name of the
    // parameter.
    EXPECT_TRUE(host.diagnostics().contains("paramSetValueAtTime of 'hidden' refused: the parameter does not animate"));
}

}  // namespace
}  // namespace kinova::host

namespace kinova::host {
namespace {

// Bytes parameters (1.5): the plug-in hands over a buffer, the host keeps a copy and gives it
// back as an OfxBytes; they hold one value, with no keys.
TEST(BytesParameter, HoldsACopyOfTheBuffersHandedOver)
{
    // The zero byte in the middle would cut the buffer short if it were handled as a C string; the
    // length has to come from OfxBytes.
    static const unsigned char initial[] = {0, 1, 2, 255};
    static const OfxBytes initialBytes{initial, sizeof initial};
    Host host(test::quietOptions());
    Plugin& plugin = host.load(test::paramsPath());
    ParamSet& set = plugin.contextDescriptor(kOfxImageEffectContextFilter)->params();
    Param* described = nullptr;
    // Defined before the instance is created, because an instance gets its parameters from the
    // descriptor.
    ASSERT_EQ(set.define(kOfxParamTypeBytes, "blob", &described), kOfxStatOK);
    const auto& prop = *suites::property();
    // The default is handed over as a pointer to the OfxBytes, not to the bytes. The property call
    // takes a non-const pointer, hence the cast.
    ASSERT_EQ(prop.propSetPointer(described->props().handle(), kOfxParamPropDefault, 0,
                                  const_cast<OfxBytes*>(&initialBytes)),
              kOfxStatOK);
    EXPECT_FALSE(described->animates());
    Instance& instance = plugin.createInstance();
    const auto& param = *suites::parameter();
    OfxParamHandle blob = instance.param("blob").handle();
    OfxBytes got{nullptr, 0};
    ASSERT_EQ(param.paramGetValue(blob, &got), kOfxStatOK);
    // Checked first, because the comparison below reads as many bytes as the length says.
    ASSERT_EQ(got.length, 4u);
    EXPECT_NE(got.data, initial);  // the host's copy
    EXPECT_EQ(std::vector<unsigned char>(got.data, got.data + got.length), std::vector<unsigned char>({0, 1, 2, 255}));
    unsigned char mine[] = {'z', 0, 'y'};
    const OfxBytes set3{mine, sizeof mine};
    ASSERT_EQ(param.paramSetValue(blob, &set3), kOfxStatOK);
    mine[0] = 'q';  // the plug-in's buffer is its own again
    // The time makes no difference, as there are no keys. The first byte must still be 'z': the
    // host copied the buffer during the call and does not look at it again.
    ASSERT_EQ(param.paramGetValueAtTime(blob, 5.0, &got), kOfxStatOK);
    EXPECT_EQ(std::vector<unsigned char>(got.data, got.data + got.length), std::vector<unsigned char>({'z', 0, 'y'}));
    // Setting a value at a time would need a key, which this type does not have.
    EXPECT_EQ(param.paramSetValueAtTime(blob, 5.0, &set3), kOfxStatErrUnsupported);
    // The cast gives the variadic call a pointer of the type it reads.
    EXPECT_EQ(param.paramSetValue(blob, static_cast<const OfxBytes*>(nullptr)), kOfxStatErrValue);
}

TEST(StandardProperties, TheDescriptorTakesTheObsoleteAndSpatialAwarenessFlags)
{
    Host host(test::quietOptions());
    Plugin& plugin = host.load(test::paramsPath());
    const auto& prop = *suites::property();
    OfxPropertySetHandle d = plugin.descriptor().props().handle();
    // An accepted write shows that the host defines the property, since unknown names are refused.
    // The first flag is an integer, the second a string that spells out "true".
    EXPECT_EQ(prop.propSetInt(d, kOfxImageEffectPluginPropObsolete, 0, 1), kOfxStatOK);
    EXPECT_EQ(prop.propSetString(d, kOfxImageEffectPropNoSpatialAwareness, 0, "true"), kOfxStatOK);
}

}  // namespace
}  // namespace kinova::host
