// Action dispatch: every exception becomes a status, and each action's arguments and answers
// travel as the host expects.

#include <new>
#include <stdexcept>
#include <string>

#include "TestNames.h"
#include "TestPlugin.h"
#include "ofxsImageEffect.h"

using testplugin::PluginFixture;
using testplugin::script;

namespace {

void declareFilterClips(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum)
{
    desc.defineClip(kOfxImageEffectSimpleSourceClipName)->addSupportedComponent(OFX::ePixelComponentRGBA);
    desc.defineClip(kOfxImageEffectOutputClipName)->addSupportedComponent(OFX::ePixelComponentRGBA);
}

fakehost::PropertySet renderArgs(double time)
{
    fakehost::PropertySet in;
    in.setDouble(kOfxPropTime, time);
    for (int i = 0; i < 2; ++i) in.setDouble(kOfxImageEffectPropRenderScale, 1.0, i);
    for (int i = 0; i < 4; ++i) in.setInt(kOfxImageEffectPropRenderWindow, i < 2 ? 0 : 8, i);
    in.setString(kOfxImageEffectPropFieldToRender, kOfxImageFieldNone);
    return in;
}

struct ThrowCase {
    const char* what;
    std::function<void()> raise;
    OfxStatus status;
};

class ExceptionToStatus : public PluginFixture, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ExceptionToStatus, RenderFailureReachesTheHostAsAStatus)
{
    script().describeInContext = declareFilterClips;
    script().render = [](OFX::ImageEffect&, const OFX::RenderArguments&) { GetParam().raise(); };
    loadAndDescribe();
    fakehost::Effect* e = instance();
    ASSERT_NE(e, nullptr);
    fakehost::PropertySet in = renderArgs(3.0);
    EXPECT_EQ(host->action(kOfxImageEffectActionRender, e->handle(), &in), GetParam().status) << GetParam().what;
}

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
        ThrowCase{"not an exception class", [] { throw 42; }, kOfxStatFailed},
        ThrowCase{"nothing", [] {}, kOfxStatOK}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) { return kinova::testing::testName(info.param.what); });

TEST_F(PluginFixture, RenderArgumentsCarryTimeWindowAndGpuFlags)
{
    OFX::RenderArguments seen;
    script().describeInContext = declareFilterClips;
    script().render = [&](OFX::ImageEffect&, const OFX::RenderArguments& a) { seen = a; };
    loadAndDescribe();
    fakehost::Effect* e = instance();
    int queue = 0;
    fakehost::PropertySet in = renderArgs(12.5);
    in.setInt(kOfxImageEffectPropMetalEnabled, 1);
    in.setPointer(kOfxImageEffectPropMetalCommandQueue, &queue);
    in.setInt(kOfxImageEffectPropRenderQualityDraft, 1);
    ASSERT_EQ(host->action(kOfxImageEffectActionRender, e->handle(), &in), kOfxStatOK);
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
    script().construct = [](OFX::ImageEffect& e) { e.fetchDoubleParam("absent"); };
    loadAndDescribe();
    OfxStatus status = kOfxStatOK;
    EXPECT_EQ(host->createInstance(kOfxImageEffectContextFilter, &status), nullptr);
    EXPECT_EQ(status, kOfxStatErrUnknown);
}

TEST_F(PluginFixture, InstanceActionsOnAHandleWithoutInstanceAreRefused)
{
    loadAndDescribe();
    fakehost::Effect stray;
    stray.props.setPointer(kOfxPropInstanceData, nullptr);
    fakehost::PropertySet in = renderArgs(0.0);
    EXPECT_EQ(host->action(kOfxImageEffectActionRender, stray.handle(), &in), kOfxStatErrBadHandle);
}

TEST_F(PluginFixture, IdentityNamesTheClipAndTime)
{
    script().describeInContext = declareFilterClips;
    script().isIdentity = [](OFX::ImageEffect& e, const OFX::IsIdentityArguments& a, OFX::Clip*& clip, double& t) {
        if (a.time < 10) return false;
        clip = e.fetchClip(kOfxImageEffectSimpleSourceClipName);
        t = a.time - 4;
        return true;
    };
    loadAndDescribe();
    fakehost::Effect* e = instance();
    fakehost::PropertySet in = renderArgs(5.0), out;
    EXPECT_EQ(host->action(kOfxImageEffectActionIsIdentity, e->handle(), &in, &out), kOfxStatReplyDefault);
    in.setDouble(kOfxPropTime, 14.0);
    ASSERT_EQ(host->action(kOfxImageEffectActionIsIdentity, e->handle(), &in, &out), kOfxStatOK);
    EXPECT_EQ(out.getString(kOfxPropName), kOfxImageEffectSimpleSourceClipName);
    EXPECT_EQ(out.getDouble(kOfxPropTime), 10.0);
}

TEST_F(PluginFixture, FramesNeededWritesEveryRangeOfTheClip)
{
    script().describeInContext = declareFilterClips;
    script().framesNeeded = [](OFX::ImageEffect& e, const OFX::FramesNeededArguments& a, OFX::FramesNeededSetter& s) {
        OFX::Clip* src = e.fetchClip(kOfxImageEffectSimpleSourceClipName);
        s.setFramesNeeded(*src, OfxRangeD{a.time - 1, a.time - 1});
        s.setFramesNeeded(*src, OfxRangeD{a.time, a.time});
    };
    loadAndDescribe();
    fakehost::Effect* e = instance();
    fakehost::PropertySet in, out;
    in.setDouble(kOfxPropTime, 5.0);
    ASSERT_EQ(host->action(kOfxImageEffectActionGetFramesNeeded, e->handle(), &in, &out), kOfxStatOK);
    const std::string prop = std::string("OfxImageClipPropFrameRange_") + kOfxImageEffectSimpleSourceClipName;
    ASSERT_EQ(out.dim(prop), 4);
    EXPECT_EQ(out.getDouble(prop, 0), 4.0);
    EXPECT_EQ(out.getDouble(prop, 1), 4.0);
    EXPECT_EQ(out.getDouble(prop, 2), 5.0);
    EXPECT_EQ(out.getDouble(prop, 3), 5.0);
}

TEST_F(PluginFixture, DefaultActionsAnswerReplyDefault)
{
    script().describeInContext = declareFilterClips;
    loadAndDescribe();
    fakehost::Effect* e = instance();
    fakehost::PropertySet in = renderArgs(1.0), out;
    in.setDouble(kOfxImageEffectPropRegionOfInterest, 0.0, 3);
    for (const char* action : {kOfxImageEffectActionGetRegionOfDefinition, kOfxImageEffectActionGetRegionsOfInterest,
                               kOfxImageEffectActionGetFramesNeeded, kOfxImageEffectActionGetClipPreferences,
                               kOfxImageEffectActionGetTimeDomain, kOfxImageEffectActionIsIdentity,
                               "OfxActionNobodyKnows"})
        EXPECT_EQ(host->action(action, e->handle(), &in, &out), kOfxStatReplyDefault) << action;
    for (const char* action : {kOfxActionPurgeCaches, kOfxActionSyncPrivateData, kOfxActionBeginInstanceEdit,
                               kOfxActionEndInstanceEdit})
        EXPECT_EQ(host->action(action, e->handle(), &in, &out), kOfxStatOK) << action;
}

TEST_F(PluginFixture, InstanceChangedCarriesReasonTimeAndName)
{
    std::vector<std::pair<std::string, OFX::InstanceChangeReason>> seen;
    script().describeInContext = [](OFX::ImageEffectDescriptor& d, OFX::ContextEnum c) {
        declareFilterClips(d, c);
        d.defineDoubleParam("gain");
    };
    script().changedParam = [&](OFX::ImageEffect&, const OFX::InstanceChangedArgs& a, const std::string& name) {
        seen.push_back({name, a.reason});
        EXPECT_EQ(a.time, 7.0);
    };
    loadAndDescribe();
    fakehost::Effect* e = instance();
    host->time = 7.0;
    ASSERT_EQ(host->userSetValue(*e, "gain", {2.0}), kOfxStatOK);
    fakehost::PropertySet in;
    in.setString(kOfxPropType, kOfxTypeParameter);
    in.setString(kOfxPropName, "gain");
    in.setString(kOfxPropChangeReason, kOfxChangePluginEdited);
    in.setDouble(kOfxPropTime, 7.0);
    ASSERT_EQ(host->action(kOfxActionInstanceChanged, e->handle(), &in), kOfxStatOK);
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
    ASSERT_EQ(host->load(), kOfxStatOK);
    ASSERT_EQ(host->describe(), kOfxStatOK);
    const fakehost::PropertySet& p = host->descriptor().props;
    EXPECT_EQ(p.getString(kOfxPropShortLabel), "S");
    EXPECT_EQ(p.getString(kOfxImageEffectPluginPropGrouping), "Group/Sub");
    EXPECT_EQ(p.strings(kOfxImageEffectPropSupportedContexts),
              (std::vector<std::string>{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}));
    EXPECT_EQ(p.strings(kOfxImageEffectPropSupportedPixelDepths), (std::vector<std::string>{kOfxBitDepthFloat}));
    EXPECT_EQ(p.getInt(kOfxImageEffectPropTemporalClipAccess), 1);
    EXPECT_EQ(p.getInt(kOfxImageEffectPropSupportsTiles), 0);
    EXPECT_EQ(p.getString(kOfxImageEffectPluginRenderThreadSafety), kOfxImageEffectRenderFullySafe);
    EXPECT_EQ(p.getString(kOfxImageEffectPropMetalRenderSupported), "true");
    EXPECT_EQ(p.getString(kOfxImageEffectPropCudaRenderSupported), "false");
    EXPECT_EQ(p.getString(kOfxImageEffectPropCPURenderSupported), "false");
}

TEST_F(PluginFixture, GpuCapabilitiesAreOptionalOnHostsWithoutThem)
{
    host->forgetGpuProperties();
    script().describe = [](OFX::ImageEffectDescriptor& d) {
        d.setSupportsMetalRender(true);
        d.setSupportsOpenCLRender(true);
        d.setSupportsCPURender(true);
        d.setSupportsTiles(false);
    };
    ASSERT_EQ(host->load(), kOfxStatOK);
    EXPECT_EQ(host->describe(), kOfxStatOK);
    EXPECT_FALSE(host->descriptor().props.has(kOfxImageEffectPropMetalRenderSupported));
    EXPECT_EQ(host->descriptor().props.getInt(kOfxImageEffectPropSupportsTiles), 0);
}

TEST_F(PluginFixture, AStandardPropertyTheHostDoesNotKnowFailsTheDescribe)
{
    host->forgetGpuProperties();
    script().describe = [](OFX::ImageEffectDescriptor& d) { d.getPropertySet().propSetInt("OfxMadeUpProperty", 1); };
    ASSERT_EQ(host->load(), kOfxStatOK);
    EXPECT_EQ(host->describe(), kOfxStatFailed);
}

}  // namespace
