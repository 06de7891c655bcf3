// Parameters: what descriptors write, and values, keys, options and edit blocks on instances.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestPlugin.h"
#include "ofxParametricParam.h"
#include "ofxsImageEffect.h"

using testplugin::PluginFixture;
using testplugin::script;

namespace {

// Run by the host during describe-in-context for every test on the Params fixture. The tests
// repeat these names, defaults, ranges and orders as literals, so a change here has to be matched
// there.
void declareSet(OFX::ImageEffectDescriptor& d, OFX::ContextEnum)
{
    d.defineClip(kOfxImageEffectOutputClipName);
    OFX::PageParamDescriptor* page = d.definePageParam("Main");
    OFX::GroupParamDescriptor* group = d.defineGroupParam("grp");
    group->setLabels("Group", "Group", "Group");
    group->setOpen(false);

    // The hard range (-2 to 3) and the display range (-1 to 1) differ on purpose: if one were
    // written to the other's properties, the descriptor test would read the wrong numbers.
    OFX::DoubleParamDescriptor* gain = d.defineDoubleParam("gain");
    gain->setLabels("Gain", "G", "Gain long");
    gain->setDefault(0.5);
    gain->setRange(-2.0, 3.0);
    gain->setDisplayRange(-1.0, 1.0);
    gain->setIncrement(0.01);
    gain->setDigits(4);
    gain->setDoubleType(OFX::eDoubleTypeAngle);
    gain->setHint("hint");
    gain->setParent(*group);

    // Different values for x and y expose swapped components. Index 1 of the default must read -4
    // and index 1 of the minimum -20.
    OFX::Double2DParamDescriptor* pos = d.defineDouble2DParam("pos");
    pos->setDefault(3.0, -4.0);
    pos->setRange(-10.0, -20.0, 10.0, 20.0);

    OFX::ChoiceParamDescriptor* mode = d.defineChoiceParam("mode");
    for (const char* o : {"A", "B", "C"}) mode->appendOption(o);
    // A plain choice takes its default as an index, so 2 selects "C".
    mode->setDefault(2);
    // The OFX standard gives these four flags a default of 1. Turning them off means a 0 read back
    // can only come from a descriptor write.
    mode->setAnimates(false);
    mode->setIsPersistant(false);
    mode->setCanUndo(false);
    mode->setEvaluateOnChange(false);

    OFX::BooleanParamDescriptor* on = d.defineBooleanParam("on");
    on->setDefault(true);
    on->setIsSecret(true);

    OFX::StringParamDescriptor* status = d.defineStringParam("status");
    status->setStringType(OFX::eStringTypeLabel);
    status->setDefault("idle");

    OFX::StrChoiceParamDescriptor* look = d.defineStrChoiceParam("look");
    look->appendOption("warm", "Warm");
    // Only this option gets an explicit order. The options around it show what the others receive
    // when one of them is numbered.
    look->appendOption("cold", "Cold", 5);
    look->appendOption("none", "None");
    // Unlike the plain choice above, the default here is the enumeration string and not an index.
    look->setDefault("cold");

    OFX::PushButtonParamDescriptor* go = d.definePushButtonParam("go");

    // The list order becomes the page's child order, which the descriptor test compares exactly.
    // The element type is spelled out because the pointers have different descriptor types and
    // could not be deduced to a common one.
    for (OFX::ParamDescriptor* p : std::initializer_list<OFX::ParamDescriptor*>{go, gain, pos, mode, on, status})
        page->addChild(*p);
}

class Params : public PluginFixture {
protected:
    // The script has to be in place before loadAndDescribe, since describing is what runs
    // declareSet, and the instance can only be made from a described plugin. A fatal failure here
    // makes gtest skip the test body, so the tests can use effect without checking it.
    void SetUp() override
    {
        PluginFixture::SetUp();
        script().describeInContext = declareSet;
        loadAndDescribe();
        desc = plugin->contextDescriptor(kOfxImageEffectContextFilter);
        e = instance();
        ASSERT_NE(e, nullptr);
        effect = effectObject(e);
    }
    // The name must be one that declareSet defines, because the result of the lookup is
    // dereferenced at once.
    const kinova::host::PropertySet& props(const std::string& name) { return desc->params().find(name)->props(); }

    // The host's record of the filter context, holding what the descriptors wrote. It is separate
    // from the instance, whose values the later tests change.
    kinova::host::Effect* desc = nullptr;
    kinova::host::Instance* e = nullptr;
    // The plugin-side object that belongs to e. Tests act through it and then check the effect on
    // e or on the host.
    OFX::ImageEffect* effect = nullptr;
};

// Reads the host's property sets directly and not through the support library, so a wrong property
// name or index in a descriptor setter cannot be hidden by a matching getter.
TEST_F(Params, DescriptorsWriteTheStandardProperties)
{
    const kinova::host::PropertySet& gain = props("gain");
    // The short label is the second argument of setLabels, which is why the three strings given to
    // gain all differ.
    EXPECT_EQ(gain.getString(kOfxPropShortLabel), "G");
    EXPECT_EQ(gain.getDouble(kOfxParamPropDefault), 0.5);
    EXPECT_EQ(gain.getDouble(kOfxParamPropMin), -2.0);
    EXPECT_EQ(gain.getDouble(kOfxParamPropMax), 3.0);
    EXPECT_EQ(gain.getDouble(kOfxParamPropDisplayMin), -1.0);
    EXPECT_EQ(gain.getDouble(kOfxParamPropDisplayMax), 1.0);
    EXPECT_EQ(gain.getDouble(kOfxParamPropIncrement), 0.01);
    EXPECT_EQ(gain.getInt(kOfxParamPropDigits), 4);
    EXPECT_EQ(gain.getString(kOfxParamPropDoubleType), kOfxParamDoubleTypeAngle);
    EXPECT_EQ(gain.getString(kOfxParamPropParent), "grp");
    EXPECT_EQ(gain.getString(kOfxParamPropHint), "hint");

    const kinova::host::PropertySet& pos = props("pos");
    EXPECT_EQ(pos.getDouble(kOfxParamPropDefault, 1), -4.0);
    EXPECT_EQ(pos.getDouble(kOfxParamPropMin, 1), -20.0);
    EXPECT_EQ(pos.getDouble(kOfxParamPropMax, 0), 10.0);

    const kinova::host::PropertySet& mode = props("mode");
    EXPECT_EQ(mode.getStrings(kOfxParamPropChoiceOption), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(mode.getInt(kOfxParamPropDefault), 2);
    for (const char* flag :
         {kOfxParamPropAnimates, kOfxParamPropPersistant, kOfxParamPropCanUndo, kOfxParamPropEvaluateOnChange})
        EXPECT_EQ(mode.getInt(flag), 0) << flag;

    EXPECT_EQ(props("on").getInt(kOfxParamPropSecret), 1);
    EXPECT_EQ(props("on").getInt(kOfxParamPropDefault), 1);
    EXPECT_EQ(props("status").getString(kOfxParamPropStringMode), kOfxParamStringIsLabel);
    EXPECT_EQ(props("grp").getInt(kOfxParamPropGroupOpen), 0);
    EXPECT_EQ(props("Main").getStrings(kOfxParamPropPageChild),
              (std::vector<std::string>{"go", "gain", "pos", "mode", "on", "status"}));
}

// A string choice keeps parallel lists: the enumeration that is stored as the value, the label
// shown to the user, and the order.
TEST_F(Params, StringChoiceDescriptorWritesEnumerationsBesideTheShownOptions)
{
    const kinova::host::PropertySet& look = props("look");
    EXPECT_EQ(look.getString(kOfxParamPropType), kOfxParamTypeStrChoice);
    EXPECT_EQ(look.getStrings(kOfxParamPropChoiceEnum), (std::vector<std::string>{"warm", "cold", "none"}));
    EXPECT_EQ(look.getStrings(kOfxParamPropChoiceOption), (std::vector<std::string>{"Warm", "Cold", "None"}));
    // Options without an order of their own keep their place.
    const int orders[] = {0, 5, 2};
    // The order of "none" is its position, 2, and not one more than the 5 given to "cold" before
    // it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(look.getInt(kOfxParamPropChoiceOrder, i), orders[i]) << i;
    EXPECT_EQ(look.getString(kOfxParamPropDefault), "cold");
}

// Covers the value, then the option lookups by enumeration string, then rebuilding the list, and
// last the fetches that must be refused.
TEST_F(Params, StringChoiceValuesAreEnumerationStrings)
{
    OFX::StrChoiceParam* look = effect->fetchStrChoiceParam("look");
    // The untyped lookup returns the very object the typed fetch made, so both callers share one
    // parameter object.
    EXPECT_EQ(effect->getParam("look"), look);
    EXPECT_EQ(look->getType(), OFX::eStrChoiceParam);
    EXPECT_EQ(look->getValue(), "cold");
    look->setValue("none");
    // The parameter has no keys, so the value just set holds at every time.
    EXPECT_EQ(look->getValueAtTime(3.0), "none");
    EXPECT_EQ(look->getNOptions(), 3);

    std::string shown;
    look->getOption("warm", shown);
    EXPECT_EQ(shown, "Warm");
    look->setOption("warm", "Sunny");
    look->getOption("warm", shown);
    EXPECT_EQ(shown, "Sunny");
    // Lookups go by the enumeration "warm". The label "Warm" differs only in case and must not
    // match.
    EXPECT_THROW(look->getOption("Warm", shown), OFX::Exception::TypeRequest);
    // setOption relabels an existing entry and never adds one; new entries come from appendOption.
    EXPECT_THROW(look->setOption("hot", "Hot"), OFX::Exception::TypeRequest);

    look->resetOptions();
    EXPECT_EQ(look->getNOptions(), 0);
    look->appendOption("only", "Only");
    look->getOption("only", shown);
    EXPECT_EQ(shown, "Only");
    // Though its values are strings and it has options, the parameter is neither a string nor a
    // plain choice, and both fetches refuse it.
    EXPECT_THROW(effect->fetchStringParam("look"), OFX::Exception::TypeRequest);
    EXPECT_THROW(effect->fetchChoiceParam("look"), OFX::Exception::TypeRequest);
}

// Three curves over 0..2: red the identity, green through one point, blue left empty.
void declareCurves(OFX::ImageEffectDescriptor& d, OFX::ContextEnum)
{
    d.defineClip(kOfxImageEffectOutputClipName);
    OFX::ParametricParamDescriptor* lut = d.defineParametricParam("lut");
    // Defining the same name again with the same type hands back the first descriptor. A change of
    // type is the error case, tested further down.
    EXPECT_EQ(d.defineParametricParam("lut"), lut);
    // The dimension comes first because the labels, colours and points below address curves 0 to
    // 2.
    lut->setDimension(3);
    lut->setRange(0.0, 2.0);
    const char* names[] = {"red", "green", "blue"};
    for (int i = 0; i < 3; ++i) {
        lut->setDimensionLabel(names[i], i);
        lut->setUIColour(i, OfxRGBColourD{i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0});
    }
    // Comes after setRange, as the identity's two points are expected at the ends of that range,
    // (0, 0) and (2, 2).
    lut->setIdentity(0);
    // The arguments are curve, time, key, value and whether to add an animation key, so this puts
    // the point (1, 0.25) on curve 1.
    lut->addControlPoint(1, 0.0, 1.0, 0.25, false);
}

// Two contexts, so a failure in one leaves the other to load with.
void describeFilterAndGeneral(OFX::ImageEffectDescriptor& d)
{
    d.addSupportedContext(OFX::eContextFilter);
    d.addSupportedContext(OFX::eContextGeneral);
}

// Only the general context defines a parametric parameter. The filter context needs no more than
// the output clip, so it can succeed on a host without the suite.
void curvesInGeneralOnly(OFX::ImageEffectDescriptor& d, OFX::ContextEnum context)
{
    if (context == OFX::eContextGeneral)
        declareCurves(d, context);
    else
        d.defineClip(kOfxImageEffectOutputClipName);
}

class Curves : public PluginFixture {
protected:
    // Same order as in the Params fixture: script, load, instance. The parameter is fetched only
    // after the instance is known to exist.
    void SetUp() override
    {
        PluginFixture::SetUp();
        script().describeInContext = declareCurves;
        loadAndDescribe();
        desc = plugin->contextDescriptor(kOfxImageEffectContextFilter);
        e = instance();
        ASSERT_NE(e, nullptr);
        lut = effectObject(e)->fetchParametricParam("lut");
    }
    kinova::host::Effect* desc = nullptr;
    kinova::host::Instance* e = nullptr;
    OFX::ParametricParam* lut = nullptr;
};

TEST_F(Curves, DescriptorWritesDimensionsRangeLabelsColoursAndDefaultCurves)
{
    const kinova::host::Param* p = desc->params().find("lut");
    EXPECT_EQ(p->props().getString(kOfxParamPropType), kOfxParamTypeParametric);
    EXPECT_EQ(p->props().getInt(kOfxParamPropParametricDimension), 3);
    EXPECT_EQ(p->props().getDouble(kOfxParamPropParametricRange, 1), 2.0);
    EXPECT_EQ(p->props().getStrings(kOfxParamPropDimensionLabel), (std::vector<std::string>{"red", "green", "blue"}));
    // Colours are three doubles per curve: green's green component is the fifth.
    EXPECT_EQ(p->props().getDouble(kOfxParamPropParametricUIColour, 4), 1.0);
    // The index is curve * 3 + component: 3 is green's red component and 4 its green one.
    EXPECT_EQ(p->props().getDouble(kOfxParamPropParametricUIColour, 3), 0.0);
    using Points = std::vector<std::pair<double, double>>;
    // Reduces the host's control points to key and value pairs, so that a whole curve can be
    // compared in one expectation.
    const auto points = [&](int curve) {
        Points out;
        for (const auto& c : p->controlPoints(curve)) out.emplace_back(c.key, c.value);
        return out;
    };
    // Fatal, since the checks below ask for curves 0 to 2 by index.
    ASSERT_EQ(p->curveCount(), 3);
    EXPECT_EQ(points(0), (Points{{0.0, 0.0}, {2.0, 2.0}}));  // the identity spans the range
    EXPECT_EQ(points(1), (Points{{1.0, 0.25}}));
    EXPECT_TRUE(points(2).empty());
}

// The steps build on each other: every edit of curve 1 starts from the points the previous one
// left. The values are exact in binary, so EXPECT_EQ on doubles is sound.
TEST_F(Curves, InstanceEvaluatesAndEditsItsCurves)
{
    EXPECT_EQ(effectObject(e)->getParam("lut"), lut);
    EXPECT_EQ(lut->getType(), OFX::eParametricParam);
    EXPECT_EQ(lut->getNControlPoints(0, 0.0), 2);
    EXPECT_EQ(lut->getValue(0, 0.0, 1.5), 1.5);
    EXPECT_EQ(lut->getNthControlPoint(1, 0.0, 0), (std::pair<double, double>{1.0, 0.25}));

    lut->addControlPoint(1, 0.0, 2.0, 1.25, false);
    // Halfway between (1, 0.25) and (2, 1.25) lies 0.75.
    EXPECT_EQ(lut->getValue(1, 0.0, 1.5), 0.75);
    // Moves point 1 to (2, 2.25), so the value at 1.5 becomes (0.25 + 2.25) / 2 = 1.25.
    lut->setNthControlPoints(1, 0.0, 1, std::pair<double, double>{2.0, 2.25}, false);
    EXPECT_EQ(lut->getValue(1, 0.0, 1.5), 1.25);
    // With point 0 gone the remaining point moves down to index 0.
    lut->deleteControlPoint(1, 0);
    EXPECT_EQ(lut->getNthControlPoint(1, 0.0, 0), (std::pair<double, double>{2.0, 2.25}));
    // Without a point index the call removes all the points of the curve.
    lut->deleteControlPoint(0);
    EXPECT_EQ(lut->getNControlPoints(0, 0.0), 0);
}

// Curve 1 has a single point and curve 2 none, so index 1 and index 0 are each the first invalid
// index there. The exception must carry the host's status and name the parameter.
TEST_F(Curves, ACurveOrPointTheParameterLacksIsTheHostsError)
{
    const struct {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"curve past the dimension", [&] { lut->getValue(3, 0.0, 0.5); }},
        {"negative curve", [&] { lut->getNControlPoints(-1, 0.0); }},
        {"point past the last", [&] { lut->getNthControlPoint(1, 0.0, 1); }},
        {"delete past the last", [&] { lut->deleteControlPoint(2, 0); }},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Non-fatal, so one case that fails to throw does not hide the remaining ones.
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const OFX::Exception::Suite& ex) {
            EXPECT_EQ(ex.status(), kOfxStatErrBadIndex) << c.what;
            EXPECT_NE(std::string(ex.what()).find("lut"), std::string::npos) << c.what;
        }
    }
}

TEST_F(PluginFixture, WithoutTheParametricSuiteCurvesCannotBeDescribed)
{
    // Must be set before load, when the plugin asks the host for its suites.
    options.withheldSuites = {kOfxParametricParameterSuite};
    script().describe = describeFilterAndGeneral;
    script().describeInContext = curvesInGeneralOnly;
    ASSERT_EQ(load(), kOfxStatOK);  // the suite is optional at load
    EXPECT_EQ(plugin->contextStatus(kOfxImageEffectContextFilter), kOfxStatOK);
    // The missing suite shows up only in the context that defines curves, and as a missing host
    // feature instead of a general failure.
    EXPECT_EQ(plugin->contextStatus(kOfxImageEffectContextGeneral), kOfxStatErrMissingHostFeature);
}

TEST_F(PluginFixture, RedefiningANameAsAnotherTypeFailsTheDescribe)
{
    script().describe = describeFilterAndGeneral;
    script().describeInContext = [](OFX::ImageEffectDescriptor& d, OFX::ContextEnum context) {
        d.defineClip(kOfxImageEffectOutputClipName);
        if (context != OFX::eContextGeneral) return;
        OFX::DoubleParamDescriptor* a = d.defineDoubleParam("x");
        // Repeating the name with the same type is allowed, so the failure below comes from the
        // boolean definition alone.
        EXPECT_EQ(d.defineDoubleParam("x"), a);
        d.defineBooleanParam("x");
    };
    ASSERT_EQ(load(), kOfxStatOK);
    EXPECT_EQ(plugin->contextStatus(kOfxImageEffectContextGeneral), kOfxStatFailed);
}

// Starts without keys, where a set value holds at any time, then adds two keys and checks
// interpolation, search and deletion.
TEST_F(Params, DoubleKeysInterpolateAndCount)
{
    OFX::DoubleParam* gain = effect->fetchDoubleParam("gain");
    EXPECT_EQ(effect->fetchDoubleParam("gain"), gain);
    EXPECT_EQ(gain->getValue(), 0.5);
    gain->setValue(1.5);
    EXPECT_EQ(gain->getValueAtTime(99.0), 1.5);
    EXPECT_EQ(gain->getNumKeys(), 0u);
    gain->setValueAtTime(10.0, 0.0);
    // 100 lies far above the parameter's maximum of 3, yet it is kept as given: the value at 15 is
    // halfway between 0 and 100, so 50.
    gain->setValueAtTime(20.0, 100.0);
    EXPECT_EQ(gain->getNumKeys(), 2u);
    EXPECT_EQ(gain->getValueAtTime(15.0), 50.0);
    EXPECT_EQ(gain->getKeyTime(1), 20.0);
    // Searching forwards from 12 finds the key at 20, index 1. Searching backwards from 5 finds
    // nothing before the first key and gives -1.
    EXPECT_EQ(gain->getKeyIndex(12.0, OFX::eKeySearchForwards), 1);
    EXPECT_EQ(gain->getKeyIndex(5.0, OFX::eKeySearchBackwards), -1);
    // Two keys exist, so index 2 is the first one past the end.
    EXPECT_THROW(gain->getKeyTime(2), OFX::Exception::Suite);
    gain->deleteKeyAtTime(10.0);
    EXPECT_EQ(gain->getNumKeys(), 1u);
    EXPECT_EQ(gain->getDefault(), 0.5);
    double lo = 0, hi = 0;
    gain->getRange(lo, hi);
    EXPECT_EQ(lo, -2.0);
    EXPECT_EQ(hi, 3.0);
}

TEST_F(Params, EveryTypeReadsAndWritesThroughTheVariadicCalls)
{
    OFX::Double2DParam* pos = effect->fetchDouble2DParam("pos");
    EXPECT_EQ(pos->getValue().x, 3.0);
    EXPECT_EQ(pos->getValue().y, -4.0);
    // The time comes first, then x and y. Keys of (0, 0) at 0 and (10, -30) at 10 give (5, -15) at
    // 5.
    pos->setValueAtTime(0.0, 0.0, 0.0);
    pos->setValueAtTime(10.0, 10.0, -30.0);
    const OfxPointD mid = pos->getValueAtTime(5.0);
    EXPECT_EQ(mid.x, 5.0);
    EXPECT_EQ(mid.y, -15.0);

    OFX::BooleanParam* on = effect->fetchBooleanParam("on");
    EXPECT_TRUE(on->getValue());
    on->setValue(false);
    EXPECT_FALSE(on->getValueAtTime(3.0));

    OFX::ChoiceParam* mode = effect->fetchChoiceParam("mode");
    EXPECT_EQ(mode->getValue(), 2);
    mode->setValue(1);
    EXPECT_EQ(mode->getValueAtTime(0.0), 1);

    OFX::StringParam* status = effect->fetchStringParam("status");
    EXPECT_EQ(status->getValue(), "idle");
    status->setValue("busy");
    EXPECT_EQ(status->getValueAtTime(4.0), "busy");

    // Only writes count: two keys on pos and one value each on on, mode and status. The reads in
    // between add nothing.
    EXPECT_EQ(e->changes().size(), 5u);
    EXPECT_EQ(e->changes().back().name, "status");
}

// Options are addressed by index here, in the order they were appended, so after the reset "Y" is
// option 1.
TEST_F(Params, ChoiceOptionsCanBeRebuiltOnTheInstance)
{
    OFX::ChoiceParam* mode = effect->fetchChoiceParam("mode");
    EXPECT_EQ(mode->getNOptions(), 3);
    mode->resetOptions();
    EXPECT_EQ(mode->getNOptions(), 0);
    mode->appendOption("X");
    mode->appendOption("Y");
    std::string second;
    mode->getOption(1, second);
    EXPECT_EQ(second, "Y");
    EXPECT_EQ(mode->getNOptions(), 2);
}

TEST_F(Params, SecretAndEnabledAreInstanceProperties)
{
    OFX::DoubleParam* gain = effect->fetchDoubleParam("gain");
    gain->setIsSecret(true);
    gain->setEnabled(false);
    EXPECT_TRUE(gain->getIsSecret());
    EXPECT_FALSE(gain->getIsEnable());
    // The parent was set on the descriptor only; the instance still reports it.
    EXPECT_EQ(gain->getParentName(), "grp");
}

TEST_F(Params, FetchingByTheWrongTypeOrAnUnknownNameThrows)
{
    EXPECT_THROW(effect->fetchBooleanParam("gain"), OFX::Exception::TypeRequest);
    // Fetched correctly first, so that the next line tries the wrong type on a parameter whose
    // object already exists. The boolean fetch above covers the case where it does not.
    effect->fetchDoubleParam("gain");
    EXPECT_THROW(effect->fetchChoiceParam("gain"), OFX::Exception::TypeRequest);
    // A try block instead of EXPECT_THROW, because the status and the name in the message are
    // checked too.
    try {
        effect->fetchDoubleParam("nope");
        FAIL() << "no exception";
    } catch (const OFX::Exception::Suite& ex) {
        EXPECT_EQ(ex.status(), kOfxStatErrUnknown);
        EXPECT_NE(std::string(ex.what()).find("nope"), std::string::npos);
    }
    EXPECT_TRUE(effect->paramExists("pos"));
    EXPECT_FALSE(effect->paramExists("nope"));
    EXPECT_EQ(effect->getParam("go")->getType(), OFX::ePushButtonParam);
}

TEST_F(Params, EditBlocksReachTheHostByName)
{
    effect->beginEditBlock("Move it");
    effect->fetchDoubleParam("gain")->setValue(2.0);
    effect->endEditBlock();
    const std::vector<kinova::host::EditBlockRecord> blocks = e->editBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].name, "Move it");
    EXPECT_TRUE(blocks[0].closed);
    // The only block is closed already, so another end has nothing to match and the host's error
    // becomes an exception.
    EXPECT_THROW(effect->endEditBlock(), OFX::Exception::Suite);
}

// Values set on the host must be seen through the effect, and timeLineGotoTime must travel the
// other way.
TEST_F(Params, ProjectAndTimeLineQueries)
{
    host->setTime(42.0);
    host->setTimeBounds(3.0, 90.0);
    EXPECT_EQ(effect->timeLineGetTime(), 42.0);
    double t1 = 0, t2 = 0;
    effect->timeLineGetBounds(t1, t2);
    EXPECT_EQ(t1, 3.0);
    EXPECT_EQ(t2, 90.0);
    effect->timeLineGotoTime(7.0);
    EXPECT_EQ(host->time(), 7.0);
    EXPECT_EQ(effect->getProjectSize().x, 1920.0);
    EXPECT_EQ(effect->getProjectExtent().y, 1080.0);
    EXPECT_EQ(effect->getProjectOffset().x, 0.0);
    EXPECT_EQ(effect->getProjectPixelAspectRatio(), 1.0);
    EXPECT_EQ(effect->getFrameRate(), 24.0);
    // The duration is separate from the timeline bounds set above, which run from 3 to 90.
    EXPECT_EQ(effect->getEffectDuration(), 72.0);
    EXPECT_EQ(effect->getContext(), OFX::eContextFilter);
    // The percent sign is deliberate. Read as a printf format, "% f" would be a conversion, so the
    // text must reach the host as plain data.
    EXPECT_EQ(effect->sendMessage(OFX::Message::eMessageError, "id", "100% failed"), OFX::Message::eMessageReplyOK);
    ASSERT_FALSE(host->messages().empty());
    EXPECT_EQ(host->messages().back().type, kOfxMessageError);
    EXPECT_EQ(host->messages().back().text, "100% failed");
}

}  // namespace
