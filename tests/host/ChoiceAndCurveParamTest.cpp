// String choice and parametric parameters: declared on a context descriptor as a plug-in does in
// describe in context, then used on an instance through the host API and the suites.

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/Diagnostics.h"
#include "host/Effect.h"
#include "host/HostError.h"
#include "host/Instance.h"
#include "host/Param.h"
#include "host/Plugin.h"
#include "host/cli/Description.h"
#include "host/cli/ValueParsing.h"
#include "ofxParametricParam.h"

#include <sstream>

namespace kinova::host {
namespace {

// Exercises a string choice "look" and a two-curve parametric parameter "curves", both defined on
// the filter context's descriptor in the constructor. The tests then reach them by two routes, the
// C suites a plug-in calls and the host's own Instance methods, and check that both see the same
// state. The instance is created at the first call of instance() or handle(), so a test can still
// change the descriptor before that. The last test takes the same parameters through the command
// line's parsing and description.
class ChoiceAndCurveParamTest : public ::testing::Test {
protected:
    ChoiceAndCurveParamTest()
    {
        // What a plug-in's describe in context does.
        OfxParamSetHandle set = plugin.contextDescriptor(kOfxImageEffectContextFilter)->params().handle();
        OfxPropertySetHandle p = nullptr;
        EXPECT_EQ(param.paramDefine(set, kOfxParamTypeStrChoice, "look", &p), kOfxStatOK);
        // The two arrays pair up by index: "warm" is the stored value and "Warm" the label shown
        // for it.
        const char* values[] = {"warm", "cool", "neutral"};
        const char* labels[] = {"Warm", "Cool", "Neutral"};
        EXPECT_EQ(prop.propSetStringN(p, kOfxParamPropChoiceEnum, 3, values), kOfxStatOK);
        EXPECT_EQ(prop.propSetStringN(p, kOfxParamPropChoiceOption, 3, labels), kOfxStatOK);
        EXPECT_EQ(prop.propSetString(p, kOfxParamPropDefault, 0, "cool"), kOfxStatOK);
        EXPECT_EQ(prop.propSetInt(p, kOfxParamPropAnimates, 0, 1), kOfxStatOK);  // not by default
        EXPECT_EQ(param.paramDefine(set, kOfxParamTypeParametric, "curves", &p), kOfxStatOK);
        EXPECT_EQ(prop.propSetInt(p, kOfxParamPropParametricDimension, 0, 2), kOfxStatOK);
        // The property handle p is not enough for the curve suite, which takes the parameter's own
        // handle, so it is fetched by name here.
        OfxParamHandle curves = nullptr;
        EXPECT_EQ(param.paramGetHandle(set, "curves", &curves, nullptr), kOfxStatOK);
        // Defaults: curve 0 rises from 0 to 1, curve 1 holds 0.5, given out of order.
        EXPECT_EQ(curve.parametricParamAddControlPoint(curves, 0, 0, 1.0, 1.0, false), kOfxStatOK);
        EXPECT_EQ(curve.parametricParamAddControlPoint(curves, 0, 0, 0.0, 0.0, false), kOfxStatOK);
        EXPECT_EQ(curve.parametricParamAddControlPoint(curves, 1, 0, 0.5, 0.5, false), kOfxStatOK);
    }

    OfxParamHandle handle(const std::string& name) { return instance().param(name).handle(); }
    Instance& instance()
    {
        // Creation waits until here because an instance takes its defaults from the descriptor.
        // Creating it in the constructor would make the "sepia" default of a later test come too
        // late.
        if (!instance_) instance_ = &plugin.createInstance(kOfxImageEffectContextFilter);
        return *instance_;
    }

    // Members are initialised in declaration order and before the constructor's body: the plug-in
    // is loaded from host, and the curve suite is fetched through it. Moving host below them would
    // use it before it exists.
    Host host{test::quietOptions()};
    Plugin& plugin = host.load(test::paramsPath());
    const OfxPropertySuiteV1& prop = *suites::property();
    const OfxParameterSuiteV1& param = *suites::parameter();
    const OfxParametricParameterSuiteV1& curve = *static_cast<const OfxParametricParameterSuiteV1*>(
        host.ofxHost()->fetchSuite(host.ofxHost()->host, kOfxParametricParameterSuite, 1));
    Instance* instance_ = nullptr;
};

TEST_F(ChoiceAndCurveParamTest, TheHostSaysItRunsStringChoices)
{
    EXPECT_EQ(host.description().getInt(kOfxParamHostPropSupportsStrChoice), 1);
    EXPECT_EQ(host.description().getInt(kOfxParamHostPropSupportsParametricAnimation), 0);
}

TEST_F(ChoiceAndCurveParamTest, AStringChoiceHoldsOnlyItsOptionsEnumerationStrings)
{
    Instance& i = instance();
    EXPECT_EQ(i.value("look").text, "cool");
    char* text = nullptr;
    ASSERT_EQ(param.paramGetValue(handle("look"), &text), kOfxStatOK);
    EXPECT_STREQ(text, "cool");
    // A plug-in's write of an option is an edit it hears of; anything else is refused.
    ASSERT_EQ(param.paramSetValue(handle("look"), "neutral"), kOfxStatOK);
    EXPECT_EQ(i.value("look").text, "neutral");
    EXPECT_EQ(i.changes().back().name, "look");
    EXPECT_EQ(i.changes().back().reason, kOfxChangePluginEdited);
    // The label differs from the option by its capital alone and is still refused, so the suite
    // matches the stored string exactly.
    EXPECT_EQ(param.paramSetValue(handle("look"), "Neutral"), kOfxStatErrValue);
    EXPECT_EQ(param.paramSetValue(handle("look"), "hot"), kOfxStatErrValue);
    EXPECT_EQ(i.value("look").text, "neutral");
    EXPECT_THROW(i.setValue("look", "hot"), HostError);
    // Keys step from one option to the next.
    ASSERT_EQ(i.setKey("look", 0, "warm"), kOfxStatOK);
    ASSERT_EQ(i.setKey("look", 10, "cool"), kOfxStatOK);
    // Half a frame before the second key the first still holds, as there is nothing between two
    // strings to interpolate.
    EXPECT_EQ(i.valueAt("look", 9.5).text, "warm");
    EXPECT_EQ(i.valueAt("look", 10).text, "cool");
}

TEST_F(ChoiceAndCurveParamTest, ADefaultThatNamesNoOptionSelectsTheFirst)
{
    OfxPropertySetHandle p =
        plugin.contextDescriptor(kOfxImageEffectContextFilter)->params().find("look")->props().handle();
    // This has to run before the first instance() call, which is the next line.
    ASSERT_EQ(prop.propSetString(p, kOfxParamPropDefault, 0, "sepia"), kOfxStatOK);
    EXPECT_EQ(instance().value("look").text, "warm");
    EXPECT_TRUE(host.diagnostics().contains("string choice 'look' defaults to 'sepia', which is none of its options"));
}

TEST_F(ChoiceAndCurveParamTest, AnInstanceStartsWithTheDescribedCurvesAndEvaluatesThemLinearly)
{
    OfxParamHandle h = handle("curves");
    int n = 0;
    ASSERT_EQ(curve.parametricParamGetNControlPoints(h, 0, 0, &n), kOfxStatOK);
    EXPECT_EQ(n, 2);
    double key = -1, value = -1;
    ASSERT_EQ(curve.parametricParamGetNthControlPoint(h, 0, 0, 0, &key, &value), kOfxStatOK);
    EXPECT_EQ(key, 0.0);  // kept sorted by position
    struct Case {
        int curve;
        double position, value;
    };
    // Curve 0 runs from (0, 0) to (1, 1), so 0.25 gives 0.25, while -1 and 2 lie outside and take
    // the end values 0 and 1. Curve 1 has one point and is 0.5 everywhere tried. The evaluation
    // passes time 3, though the points were added at time 0.
    const Case cases[] = {
        {0, 0.25, 0.25}, {0, 0.5, 0.5}, {0, -1, 0}, {0, 2, 1}, {1, 0, 0.5}, {1, 0.9, 0.5},
    };
    for (const Case& c : cases) {
        double v = -1;
        ASSERT_EQ(curve.parametricParamGetValue(h, c.curve, 3, c.position, &v), kOfxStatOK);
        EXPECT_DOUBLE_EQ(v, c.value) << "curve " << c.curve << " at " << c.position;
    }
    // Editing the instance's curve leaves the descriptor's alone and is heard as an edit.
    ASSERT_EQ(curve.parametricParamAddControlPoint(h, 0, 0, 0.5, 0.0, false), kOfxStatOK);
    double v = -1;
    ASSERT_EQ(curve.parametricParamGetValue(h, 0, 0, 0.75, &v), kOfxStatOK);
    // The new point (0.5, 0) sits between the ends, and 0.75 is halfway from it to (1, 1), hence
    // 0.5.
    EXPECT_DOUBLE_EQ(v, 0.5);
    EXPECT_EQ(instance().changes().back().name, "curves");
    // Index 2 is the last point, (1, 1), which moves to (0.8, 0.4). Position 0.9 is then past the
    // end and reads 0.4.
    ASSERT_EQ(curve.parametricParamSetNthControlPoint(h, 0, 0, 2, 0.8, 0.4, false), kOfxStatOK);
    ASSERT_EQ(curve.parametricParamGetValue(h, 0, 0, 0.9, &v), kOfxStatOK);
    EXPECT_DOUBLE_EQ(v, 0.4);
    // Left (0, 0) and (0.8, 0.4).
    ASSERT_EQ(curve.parametricParamDeleteControlPoint(h, 0, 1), kOfxStatOK);
    ASSERT_EQ(curve.parametricParamGetValue(h, 0, 0, 0.4, &v), kOfxStatOK);
    // Halfway between the two points left, so half of 0.4.
    EXPECT_DOUBLE_EQ(v, 0.2);
    ASSERT_EQ(curve.parametricParamDeleteAllControlPoints(h, 1), kOfxStatOK);
    ASSERT_EQ(curve.parametricParamGetNControlPoints(h, 1, 0, &n), kOfxStatOK);
    EXPECT_EQ(n, 0);
    // The descriptor still has two points and one, although the instance's curve 0 was edited and
    // its curve 1 emptied.
    const Param& described = *plugin.contextDescriptor(kOfxImageEffectContextFilter)->params().find("curves");
    EXPECT_EQ(described.controlPoints(0).size(), 2u);
    EXPECT_EQ(described.controlPoints(1).size(), 1u);
}

TEST_F(ChoiceAndCurveParamTest, CurveMisuseIsRefusedWithTheSuitesStatus)
{
    OfxParamHandle h = handle("curves");
    double key = 0, value = 0;
    int n = 0;
    // With a dimension of 2 the valid curves are 0 and 1, so 2 is the first index past the end.
    EXPECT_EQ(curve.parametricParamGetValue(h, 2, 0, 0.5, &value), kOfxStatErrBadIndex);
    EXPECT_EQ(curve.parametricParamGetNControlPoints(h, -1, 0, &n), kOfxStatErrBadIndex);
    // Curve 0 has points 0 and 1, and curve 1 has point 0 alone, so these calls probe just past
    // the end and further.
    EXPECT_EQ(curve.parametricParamGetNthControlPoint(h, 0, 0, 2, &key, &value), kOfxStatErrBadIndex);
    EXPECT_EQ(curve.parametricParamSetNthControlPoint(h, 1, 0, 1, 0, 0, false), kOfxStatErrBadIndex);
    EXPECT_EQ(curve.parametricParamDeleteControlPoint(h, 1, 3), kOfxStatErrBadIndex);
    EXPECT_EQ(curve.parametricParamGetValue(h, 0, 0, 0.5, nullptr), kOfxStatErrValue);
    // The handle is a live parameter of another type, which is refused with the same status as a
    // null handle.
    EXPECT_EQ(curve.parametricParamGetValue(handle("look"), 0, 0, 0.5, &value), kOfxStatErrBadHandle);
    EXPECT_EQ(curve.parametricParamGetValue(nullptr, 0, 0, 0.5, &value), kOfxStatErrBadHandle);
    // The curves are no value of the parameter suite.
    EXPECT_EQ(param.paramGetValue(h, &value), kOfxStatErrUnsupported);
    EXPECT_THROW(instance().setValue("curves", 1.0), HostError);
}

TEST_F(ChoiceAndCurveParamTest, TheCommandLineTakesOptionsOrLabelsAndDescribesBoth)
{
    const Param& look = instance().param("look");
    EXPECT_EQ(cli::parseParamValue(look, "neutral").text, "neutral");
    // Unlike the suites, the command line accepts a label, but it turns it into the option's
    // stored string.
    EXPECT_EQ(cli::parseParamValue(look, "Warm").text, "warm");
    try {
        cli::parseParamValue(look, "hot");
        FAIL();
    } catch (const HostError& e) {
        EXPECT_NE(std::string(e.what()).find("expected an option or its label: warm \"Warm\", cool \"Cool\", neutral "
                                             "\"Neutral\""),
                  std::string::npos)
            << e.what();
    }
    std::ostringstream out;
    cli::describePlugin(out, plugin);
    const std::string text = out.str();
    // The points print in order of position, 0:0 before 1:1, although the constructor added them
    // the other way round.
    for (const char* line : {"default \"cool\"; options warm \"Warm\", cool \"Cool\", neutral \"Neutral\"",
                             "2 curves over (0, 1); control points (0:0 1:1), (0.5:0.5)"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

}  // namespace
}  // namespace kinova::host
