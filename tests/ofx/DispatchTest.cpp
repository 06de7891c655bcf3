// Action dispatch: every exception becomes a status, and each action's arguments and answers
// travel as the host expects.

#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestNames.h"
#include "TestPlugin.h"
#include "ofxsImageEffect.h"

using testplugin::PluginFixture;
using testplugin::script;

namespace {

// Drives a scripted plug-in through a test host and checks what crosses the border between them:
// statuses, action arguments, answers and descriptor properties. Each test first puts its hooks
// into script(), because loading and describing already run some of them, then loads and, where it
// needs one, makes an instance. Actions go out either through the host's instance methods or
// through action() with a property set written by hand, which allows arguments and handles the
// host would not send itself. What a hook receives is copied into locals of the test and compared
// after the action returns.
void declareFilterClips(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum)
{
    desc.defineClip(kOfxImageEffectSimpleSourceClipName)->addSupportedComponent(OFX::ePixelComponentRGBA);
    desc.defineClip(kOfxImageEffectOutputClipName)->addSupportedComponent(OFX::ePixelComponentRGBA);
}

// The arguments of a render action over the window (0, 0)-(8, 8), as a host writes them.
std::unique_ptr<kinova::host::PropertySet> renderArgs(double time)
{
    // Returned as an owned set so that a test can add or change properties before it sends the
    // action, as the Metal test does.
    auto in = std::make_unique<kinova::host::PropertySet>("render arguments");
    in->addDouble(kOfxPropTime, 1, {time});
    in->addDouble(kOfxImageEffectPropRenderScale, 2, {1.0, 1.0});
    // Ordered x1, y1, x2, y2, so the last two numbers are the far edges and not a width and
    // height.
    in->addInt(kOfxImageEffectPropRenderWindow, 4, {0, 0, 8, 8});
    in->addString(kOfxImageEffectPropFieldToRender, 1, {kOfxImageFieldNone});
    in->addInt(kOfxImageEffectPropSequentialRenderStatus, 1, {0});
    in->addInt(kOfxImageEffectPropInteractiveRenderStatus, 1, {0});
    in->addInt(kOfxImageEffectPropRenderQualityDraft, 1, {0});
    return in;
}

struct ThrowCase {
    // Serves both as the text of a failure and, through testName(), as the name of the test, so it
    // must be distinct among the cases.
    const char* what;
    // Called inside the render hook, so whatever it throws starts in plug-in code and must be
    // turned into a status before control returns to the host.
    std::function<void()> raise;
    OfxStatus status;
};

class ExceptionToStatus : public PluginFixture, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ExceptionToStatus, RenderFailureReachesTheHostAsAStatus)
{
    script().describeInContext = declareFilterClips;
    // GetParam() is static, so the lambda needs no capture; it is evaluated when the render action
    // runs, while this parameterised test is still current.
    script().render = [](OFX::ImageEffect&, const OFX::RenderArguments&) { GetParam().raise(); };
    loadAndDescribe();
    kinova::host::Instance* e = instance();
    ASSERT_NE(e, nullptr);
    // The temporary argument set lives until the end of the whole expression, so the raw pointer
    // stays valid throughout the action.
    EXPECT_EQ(action(kOfxImageEffectActionRender, e->handle(), renderArgs(3.0).get()), GetParam().status)
        << GetParam().what;
}

// An exception that carries kOfxStatOK still has to end as a failure, or the host would take an
// aborted render for a good one. The thrown int has no exception base class and needs a catch-all.
// The last case throws nothing and must give kOfxStatOK, which shows that the other statuses come
// from the exceptions and not from the set-up.
INSTANTIATE_TEST_SUITE_P(
    Exceptions, ExceptionToStatus,
    ::testing::Values(
        ThrowCase{"suite status", [] { OFX::throwSuiteStatusException(kOfxStatErrValue); }, kOfxStatErrValue},
        ThrowCase{"unsupported", [] { OFX::throwSuiteStatusException(kOfxStatErrUnsupported); },
                  kOfxStatErrUnsupported},
        ThrowCase{"suite OK is no success", [] { throw OFX::Exception::Suite(kOfxStatOK); }, kOfxStatFailed},
        ThrowCase{"logic error", [] { throw std::logic_error("Unknown OFX group"); }, kOfxStatFailed},
        ThrowCase{"out of range", [] { throw std::out_of_range("map::at"); }, kOfxStatFailed},
        ThrowCase{"memory", [] { throw std::bad_alloc(); }, kOfxStatErrMemory},
        ThrowCase{"host inadequate", [] { throw OFX::Exception::HostInadequate("x"); }, kOfxStatErrMissingHostFeature},
        ThrowCase{"not an exception class", [] { throw 42; }, kOfxStatFailed}, ThrowCase{"nothing", [] {}, kOfxStatOK}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) { return kinova::testing::testName(info.param.what); });

TEST_F(PluginFixture, RenderArgumentsCarryTimeWindowAndGpuFlags)
{
    // Filled by copy inside the hook, because the arguments are passed by reference for the length
    // of the call and are checked after it.
    OFX::RenderArguments seen;
    script().describeInContext = declareFilterClips;
    script().render = [&](OFX::ImageEffect&, const OFX::RenderArguments& a) { seen = a; };
    loadAndDescribe();
    kinova::host::Instance* e = instance();
    ASSERT_NE(e, nullptr);
    int queue = 0;
    auto in = renderArgs(12.5);
    // Only the Metal properties join the basic set. CUDA and OpenCL stay absent, and the checks
    // below expect absent flags to read as false and an absent queue as null.
    in->addInt(kOfxImageEffectPropMetalEnabled, 1, {1});
    in->addPointer(kOfxImageEffectPropMetalCommandQueue, 1, {&queue});
    // renderArgs() already added this property with 0, so it is overwritten here rather than added
    // again.
    in->setInt(kOfxImageEffectPropRenderQualityDraft, 1);
    ASSERT_EQ(action(kOfxImageEffectActionRender, e->handle(), in.get()), kOfxStatOK);
    EXPECT_EQ(seen.time, 12.5);
    EXPECT_EQ(seen.renderWindow.x2, 8);
    EXPECT_TRUE(seen.isEnabledMetalRender);
    EXPECT_EQ(seen.pMetalCmdQ, &queue);
    EXPECT_FALSE(seen.isEnabledCudaRender);
    EXPECT_FALSE(seen.isEnabledOpenCLRender);
    EXPECT_EQ(seen.pOpenCLCmdQ, nullptr);
    EXPECT_TRUE(seen.renderQualityDraft);
    EXPECT_FALSE(seen.sequentialRenderStatus);
}

TEST_F(PluginFixture, FailedConstructionLeavesNoInstancePointer)
{
    script().describeInContext = declareFilterClips;
    // No parameter called "absent" is defined in describeInContext, so the fetch fails in the
    // middle of construction.
    script().construct = [](OFX::ImageEffect& e) { e.fetchDoubleParam("absent"); };
    loadAndDescribe();
    try {
        plugin->createInstance(kOfxImageEffectContextFilter);
        // FAIL() returns from the test at once, so a creation that wrongly succeeds does not go on
        // to the check of the instance list.
        FAIL() << "the instance was made";
    } catch (const kinova::host::HostError& e) {
        EXPECT_EQ(e.status(), kOfxStatErrUnknown);
    }
    EXPECT_TRUE(plugin->instances().empty());
}

TEST_F(PluginFixture, InstanceActionsOnAHandleWithoutInstanceAreRefused)
{
    script().describeInContext = declareFilterClips;
    loadAndDescribe();
    kinova::host::Instance* stray = instance();
    ASSERT_NE(stray, nullptr);
    // Kept so that the pointer can be put back at the end. The check in between is an EXPECT,
    // which carries on after a failure, so the instance gets its data back either way.
    void* data = stray->props().getPointer(kOfxPropInstanceData);
    stray->props().setPointer(kOfxPropInstanceData, nullptr);
    EXPECT_EQ(action(kOfxImageEffectActionRender, stray->handle(), renderArgs(0.0).get()), kOfxStatErrBadHandle);
    stray->props().setPointer(kOfxPropInstanceData, data);
}

TEST_F(PluginFixture, IdentityNamesTheClipAndTime)
{
    script().describeInContext = declareFilterClips;
    script().isIdentity = [](OFX::ImageEffect& e, const OFX::IsIdentityArguments& a, OFX::Clip*& clip, double& t) {
        // Returning false leaves clip and t unset and reaches the host as kOfxStatReplyDefault,
        // which the query at 5.0 expects. At 14.0 the hook names the source clip and the time 14 -
        // 4 = 10.
        if (a.time < 10) return false;
        clip = e.fetchClip(kOfxImageEffectSimpleSourceClipName);
        t = a.time - 4;
        return true;
    };
    loadAndDescribe();
    kinova::host::Instance* e = instance();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->isIdentity(5.0).status, kOfxStatReplyDefault);
    const kinova::host::IdentityAnswer identity = e->isIdentity(14.0);
    ASSERT_EQ(identity.status, kOfxStatOK);
    EXPECT_EQ(identity.clip, kOfxImageEffectSimpleSourceClipName);
    EXPECT_EQ(identity.time, 10.0);
}

TEST_F(PluginFixture, FramesNeededWritesEveryRangeOfTheClip)
{
    // Hosts ask only effects with temporal access.
    script().describe = [](OFX::ImageEffectDescriptor& d) {
        d.addSupportedContext(OFX::eContextFilter);
        d.setTemporalClipAccess(true);
    };
    script().describeInContext = declareFilterClips;
    script().framesNeeded = [](OFX::ImageEffect& e, const OFX::FramesNeededArguments& a, OFX::FramesNeededSetter& s) {
        OFX::Clip* src = e.fetchClip(kOfxImageEffectSimpleSourceClipName);
        // Two calls for the same clip must add up instead of the second replacing the first. For
        // time 5 they give the single-frame ranges 4 to 4 and 5 to 5, which the host reads as four
        // numbers.
        s.setFramesNeeded(*src, OfxRangeD{a.time - 1, a.time - 1});
        s.setFramesNeeded(*src, OfxRangeD{a.time, a.time});
    };
    loadAndDescribe();
    kinova::host::Instance* e = instance();
    ASSERT_NE(e, nullptr);
    const kinova::host::FramesNeededAnswer needed = e->framesNeeded(5.0);
    ASSERT_EQ(needed.status, kOfxStatOK);
    // Read by the host from OfxImageClipPropFrameRange_Source, two values per range.
    const std::vector<OfxRangeD>& ranges = needed.ranges.at(kOfxImageEffectSimpleSourceClipName);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].min, 4.0);
    EXPECT_EQ(ranges[0].max, 4.0);
    EXPECT_EQ(ranges[1].min, 5.0);
    EXPECT_EQ(ranges[1].max, 5.0);
}

TEST_F(PluginFixture, DefaultActionsAnswerReplyDefault)
{
    // No hook is set for the actions queried below, so the answers are those of an effect that
    // leaves them alone.
    script().describeInContext = declareFilterClips;
    loadAndDescribe();
    kinova::host::Instance* e = instance();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->regionOfDefinition(1.0).status, kOfxStatReplyDefault);
    EXPECT_EQ(e->regionsOfInterest(1.0, OfxRectD{0, 0, 8, 8}).status, kOfxStatReplyDefault);
    EXPECT_EQ(e->framesNeeded(1.0).status, kOfxStatReplyDefault);
    EXPECT_EQ(e->clipPreferences().status, kOfxStatReplyDefault);
    EXPECT_EQ(e->timeDomain().status, kOfxStatReplyDefault);
    EXPECT_EQ(e->isIdentity(1.0).status, kOfxStatReplyDefault);
    EXPECT_EQ(action("OfxActionNobodyKnows", e->handle()), kOfxStatReplyDefault);
    // These four are notifications that ask the effect for no value, and their unhandled answer is
    // kOfxStatOK instead of the default reply.
    EXPECT_EQ(e->purgeCaches(), kOfxStatOK);
    EXPECT_EQ(e->syncPrivateData(), kOfxStatOK);
    EXPECT_EQ(e->beginEdit(), kOfxStatOK);
    EXPECT_EQ(e->endEdit(), kOfxStatOK);
}

TEST_F(PluginFixture, InstanceChangedCarriesReasonTimeAndName)
{
    std::vector<std::pair<std::string, OFX::InstanceChangeReason>> seen;
    // The shared helper declares just the clips; "gain" has to be defined here or the setValue()
    // below would have no parameter to change.
    script().describeInContext = [](OFX::ImageEffectDescriptor& d, OFX::ContextEnum c) {
        declareFilterClips(d, c);
        d.defineDoubleParam("gain");
    };
    script().changedParam = [&](OFX::ImageEffect&, const OFX::InstanceChangedArgs& a, const std::string& name) {
        seen.push_back({name, a.reason});
        EXPECT_EQ(a.time, 7.0);
    };
    loadAndDescribe();
    kinova::host::Instance* e = instance();
    ASSERT_NE(e, nullptr);
    // Set before the edit, since the hook checks the time in both calls: the first takes it from
    // the host, the second from the handwritten arguments.
    host->setTime(7.0);
    ASSERT_EQ(e->setValue("gain", kinova::host::ParamValue(2.0)), kOfxStatOK);
    kinova::host::PropertySet in("instance changed arguments");
    in.addString(kOfxPropType, 1, {kOfxTypeParameter});
    in.addString(kOfxPropName, 1, {"gain"});
    in.addString(kOfxPropChangeReason, 1, {kOfxChangePluginEdited});
    in.addDouble(kOfxPropTime, 1, {7.0});
    in.addDouble(kOfxImageEffectPropRenderScale, 2, {1.0, 1.0});
    ASSERT_EQ(action(kOfxActionInstanceChanged, e->handle(), &in), kOfxStatOK);
    // One call comes from the host's setValue(), reported as a user edit, and one from the action
    // sent directly, reported as a plug-in edit. A third would mean that a change was announced
    // twice.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("gain"), OFX::eChangeUserEdit));
    EXPECT_EQ(seen[1], std::make_pair(std::string("gain"), OFX::eChangePluginEdit));
}

TEST_F(PluginFixture, DescriptorCapabilitiesAreWrittenAsTheStandardNamesThem)
{
    script().describe = [](OFX::ImageEffectDescriptor& d) {
        d.setLabels("L", "S", "Long");
        d.setPluginGrouping("Group/Sub");
        d.addSupportedContext(OFX::eContextFilter);
        d.addSupportedContext(OFX::eContextGeneral);
        d.addSupportedBitDepth(OFX::eBitDepthFloat);
        d.setTemporalClipAccess(true);
        d.setSupportsTiles(false);
        d.setRenderThreadSafety(OFX::eRenderFullySafe);
        d.setSupportsMetalRender(true);
        d.setSupportsCudaRender(false);
        d.setSupportsCPURender(false);
    };
    ASSERT_EQ(load(), kOfxStatOK);
    const kinova::host::PropertySet& p = plugin->descriptor().props();
    EXPECT_EQ(p.getString(kOfxPropShortLabel), "S");
    EXPECT_EQ(p.getString(kOfxImageEffectPluginPropGrouping), "Group/Sub");
    // The order is part of the check: the contexts must be listed as they were added, filter
    // before general.
    EXPECT_EQ(p.getStrings(kOfxImageEffectPropSupportedContexts),
              (std::vector<std::string>{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}));
    EXPECT_EQ(p.getStrings(kOfxImageEffectPropSupportedPixelDepths), (std::vector<std::string>{kOfxBitDepthFloat}));
    EXPECT_EQ(p.getInt(kOfxImageEffectPropTemporalClipAccess), 1);
    EXPECT_EQ(p.getInt(kOfxImageEffectPropSupportsTiles), 0);
    EXPECT_EQ(p.getString(kOfxImageEffectPluginRenderThreadSafety), kOfxImageEffectRenderFullySafe);
    // The render support properties are the strings "true" and "false", unlike tiles and temporal
    // access above, which are the integers 0 and 1.
    EXPECT_EQ(p.getString(kOfxImageEffectPropMetalRenderSupported), "true");
    EXPECT_EQ(p.getString(kOfxImageEffectPropCudaRenderSupported), "false");
    EXPECT_EQ(p.getString(kOfxImageEffectPropCPURenderSupported), "false");
}

TEST_F(PluginFixture, GpuCapabilitiesAreOptionalOnHostsWithoutThem)
{
    // Has to be set before load(), which runs the describe hook against the host's properties.
    options.gpuRenderProperties = false;
    script().describe = [](OFX::ImageEffectDescriptor& d) {
        d.addSupportedContext(OFX::eContextFilter);
        d.setSupportsMetalRender(true);
        d.setSupportsOpenCLRender(true);
        d.setSupportsCPURender(true);
        d.setSupportsTiles(false);
    };
    ASSERT_EQ(load(), kOfxStatOK);
    EXPECT_FALSE(plugin->descriptor().props().has(kOfxImageEffectPropMetalRenderSupported));
    // Tiles are set after the GPU calls in the hook, so finding 0 here shows that the describe
    // carried on past the properties this host lacks.
    EXPECT_EQ(plugin->descriptor().props().getInt(kOfxImageEffectPropSupportsTiles), 0);
}

TEST_F(PluginFixture, AStandardPropertyTheHostDoesNotKnowFailsTheDescribe)
{
    options.gpuRenderProperties = false;
    script().describe = [](OFX::ImageEffectDescriptor& d) {
        d.addSupportedContext(OFX::eContextFilter);
        // Goes straight to the property set, without a setter that could tolerate a missing
        // property, so the host's refusal has to surface as a failed describe.
        d.getPropertySet().propSetInt("OfxMadeUpProperty", 1);
    };
    // The load succeeds; the describe's failure is the status the host reports.
    EXPECT_EQ(load(), kOfxStatFailed);
    EXPECT_TRUE(host->plugins().empty());
}

}  // namespace
