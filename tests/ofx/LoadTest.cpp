// Entry points, suites fetched at load and the host description.

#include <string>

#include "TestNames.h"
#include "TestPlugin.h"
#include "ofxsImageEffect.h"

using testplugin::PluginFixture;

// Checks what a plug-in binary shows before and during loading: its exported list, its answers
// without a host, the suites and host properties it insists on, and the host description it keeps.
// The fixture's options and made() prepare a host that lacks or alters something, and load() then
// runs the plug-in against it. Where a test must act without a completed load, mainEntry() calls
// the entry point directly. The last tests cover how loads are counted and undone.
TEST(EntryPoints, ListTheOneFactoryWithItsIdentity)
{
    ASSERT_EQ(OfxGetNumberOfPlugins(), 1);
    const OfxPlugin* p = OfxGetPlugin(0);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->pluginApi, kOfxImageEffectPluginApi);
    EXPECT_EQ(p->apiVersion, 1);
    EXPECT_STREQ(p->pluginIdentifier, testplugin::kIdentifier);
    EXPECT_EQ(p->pluginVersionMajor, 3u);
    EXPECT_EQ(p->pluginVersionMinor, 7u);
    EXPECT_NE(p->setHost, nullptr);
    EXPECT_NE(p->mainEntry, nullptr);
    EXPECT_EQ(OfxGetPlugin(1), nullptr);
    EXPECT_EQ(OfxGetPlugin(-1), nullptr);
}

namespace {

// Straight into the main entry: before any load there is no host object to call through.
OfxStatus mainEntry(const char* action, const void* handle)
{
    // Passes null for both argument sets, which suits the load, unload and describe actions sent
    // through it.
    return testplugin::plugin()->mainEntry(action, handle, nullptr, nullptr);
}

}  // namespace

TEST_F(PluginFixture, ActionsBeforeLoadOrWithoutHostFail)
{
    // Supplies nothing but a non-null address: describe is refused because no load has happened.
    int notAnEffect = 0;
    EXPECT_EQ(mainEntry(kOfxActionDescribe, &notAnEffect), kOfxStatErrMissingHostFeature);
    EXPECT_EQ(mainEntry(nullptr, &notAnEffect), kOfxStatFailed);
    // Takes away the host, so the load that follows fails for want of one.
    OfxSetHost(nullptr);
    EXPECT_EQ(mainEntry(kOfxActionLoad, nullptr), kOfxStatErrMissingHostFeature);
}

TEST_F(PluginFixture, OfxSetHostIsEnoughToLoad)
{
    // made() gives a host without loading the plug-in, so this test sends the load itself and has
    // to pair it with an unload.
    EXPECT_EQ(OfxSetHost(made().ofxHost()), kOfxStatOK);
    EXPECT_EQ(mainEntry(kOfxActionLoad, nullptr), kOfxStatOK);
    EXPECT_EQ(mainEntry(kOfxActionUnload, nullptr), kOfxStatOK);
}

struct SuiteCase {
    const char* name;
    int version;
    OfxStatus load;
};

class SuiteAtLoad : public PluginFixture, public ::testing::WithParamInterface<SuiteCase> {};

TEST_P(SuiteAtLoad, MandatorySuitesFailTheLoadOptionalOnesDoNot)
{
    // Withholds one version of one suite, so a plug-in that can live with another version may
    // still load. Message suite version 1 is required, for example, while its version 2 is
    // optional.
    options.withheldSuiteVersions = {{GetParam().name, GetParam().version}};
    EXPECT_EQ(load(), GetParam().load);
}

INSTANTIATE_TEST_SUITE_P(
    Suites, SuiteAtLoad,
    ::testing::Values(SuiteCase{kOfxImageEffectSuite, 1, kOfxStatErrMissingHostFeature},
                      SuiteCase{kOfxPropertySuite, 1, kOfxStatErrMissingHostFeature},
                      SuiteCase{kOfxParameterSuite, 1, kOfxStatErrMissingHostFeature},
                      SuiteCase{kOfxMemorySuite, 1, kOfxStatErrMissingHostFeature},
                      SuiteCase{kOfxMultiThreadSuite, 1, kOfxStatErrMissingHostFeature},
                      SuiteCase{kOfxMessageSuite, 1, kOfxStatErrMissingHostFeature},
                      // Overlays are announced, so their suite is required.
                      SuiteCase{kOfxInteractSuite, 1, kOfxStatErrMissingHostFeature},
                      SuiteCase{kOfxMessageSuite, 2, kOfxStatOK}, SuiteCase{kOfxProgressSuite, 1, kOfxStatOK},
                      SuiteCase{kOfxProgressSuite, 2, kOfxStatOK}, SuiteCase{kOfxTimeLineSuite, 1, kOfxStatOK},
                      SuiteCase{kOfxDrawSuite, 1, kOfxStatOK}),
    [](const ::testing::TestParamInfo<SuiteCase>& info) {
        // The version belongs in the name because the message and progress suites each appear
        // twice, and GoogleTest rejects duplicate test names.
        return kinova::testing::testName(std::string(info.param.name) + "V" + std::to_string(info.param.version));
    });

TEST_F(PluginFixture, InteractSuiteIsOnlyAskedForWhenTheHostHasOverlays)
{
    options.overlays = false;
    // The same suite is mandatory in the cases above, where the host has overlays. Here the load
    // must succeed, and the request log must show that the suite was not even asked for.
    options.withheldSuites = {kOfxInteractSuite};
    ASSERT_EQ(load(), kOfxStatOK);
    for (const auto& asked : host->suiteRequests()) EXPECT_NE(asked.name, kOfxInteractSuite);
}

class RequiredHostProperty : public PluginFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(RequiredHostProperty, MissingFailsTheLoad)
{
    // Removed after the host is made and before it is loaded, because the plug-in reads the
    // description during the load.
    made().description().remove(GetParam());
    EXPECT_EQ(load(), kOfxStatErrMissingHostFeature);
}

// Each name is removed on its own, so a failing case points at one property. The native origin is
// not listed, as a later test expects its absence to be tolerated.
INSTANTIATE_TEST_SUITE_P(
    HostDescription, RequiredHostProperty,
    ::testing::Values(kOfxPropName, kOfxPropLabel, kOfxImageEffectHostPropIsBackground,
                      kOfxImageEffectPropSupportsOverlays, kOfxImageEffectPropSupportsMultiResolution,
                      kOfxImageEffectPropSupportsTiles, kOfxImageEffectPropTemporalClipAccess,
                      kOfxImageEffectPropSupportsMultipleClipDepths, kOfxImageEffectPropSupportsMultipleClipPARs,
                      kOfxImageEffectPropSetableFrameRate, kOfxImageEffectPropSetableFielding,
                      kOfxParamHostPropSupportsStringAnimation, kOfxParamHostPropSupportsChoiceAnimation,
                      kOfxParamHostPropSupportsBooleanAnimation, kOfxParamHostPropSupportsCustomAnimation,
                      kOfxParamHostPropSupportsCustomInteract, kOfxParamHostPropMaxParameters,
                      kOfxParamHostPropMaxPages, kOfxParamHostPropPageRowColumnCount,
                      kOfxImageEffectPropSupportedComponents, kOfxImageEffectPropSupportedContexts,
                      kOfxImageEffectPropSupportedPixelDepths),
    [](const ::testing::TestParamInfo<const char*>& info) { return kinova::testing::testName(info.param); });

TEST_F(PluginFixture, HostDescriptionIsReadAtLoad)
{
    options.name = "com.example.otherhost";
    options.label = "Other host";
    options.temporalClipAccess = false;
    kinova::host::PropertySet& description = made().description();
    description.setInt(kOfxParamHostPropMaxParameters, 250);
    // The last argument is the index within the property: 0 holds the rows and 1 the columns.
    description.setInt(kOfxParamHostPropPageRowColumnCount, 12, 0);
    description.setInt(kOfxParamHostPropPageRowColumnCount, 3, 1);
    description.setString(kOfxImageEffectPropMetalRenderSupported, "true");
    ASSERT_EQ(load(), kOfxStatOK);
    const OFX::ImageEffectHostDescription& d = *OFX::getImageEffectHostDescription();
    EXPECT_EQ(d.hostName, "com.example.otherhost");
    EXPECT_EQ(d.hostLabel, "Other host");
    EXPECT_EQ(d.APIVersionMajor, 1);
    EXPECT_EQ(d.APIVersionMinor, 4);
    EXPECT_FALSE(d.temporalClipAccess);
    EXPECT_TRUE(d.supportsOverlays);
    EXPECT_EQ(d.maxParameters, 250);
    EXPECT_EQ(d.pageRowCount, 12);
    EXPECT_EQ(d.pageColumnCount, 3);
    EXPECT_TRUE(d.supportsMetalRender);
    // No CUDA property is set in this test, unlike the Metal one above, and support must then read
    // as false.
    EXPECT_FALSE(d.supportsCudaRender);
    EXPECT_TRUE(d.supportsContext(OFX::eContextGeneral));
    EXPECT_FALSE(d.supportsContext(OFX::eContextGenerator));
    EXPECT_TRUE(d.supportsBitDepth(OFX::eBitDepthUShort));
    EXPECT_FALSE(d.supportsBitDepth(OFX::eBitDepthHalf));
    EXPECT_TRUE(d.supportsPixelComponent(OFX::ePixelComponentAlpha));
    EXPECT_TRUE(d.supportsDrawSuite);
    EXPECT_TRUE(d.supportsTimeLineSuite);
}

TEST_F(PluginFixture, NativeOriginAndStringChoiceSupportAreReadFromTheHost)
{
    const struct {
        const char* origin;  // null: the host does not say
        OFX::NativeOriginEnum expected;
    } cases[] = {
        {kOfxHostNativeOriginBottomLeft, OFX::eNativeOriginBottomLeft},
        {kOfxHostNativeOriginTopLeft, OFX::eNativeOriginTopLeft},
        {kOfxHostNativeOriginCenter, OFX::eNativeOriginCenter},
        // The property's own name without the leading "k" is not one of its values.
        {"OfxImageEffectHostPropNativeOriginTopLeft", OFX::eNativeOriginBottomLeft},
        {nullptr, OFX::eNativeOriginBottomLeft},
    };
    for (const auto& c : cases) {
        // Drops the host of the previous round, so that made() builds a fresh one and no origin or
        // flag carries over.
        host.reset();
        kinova::host::PropertySet& description = made().description();
        if (c.origin)
            description.addString(kOfxImageEffectHostPropNativeOrigin, 1, {c.origin});
        else
            description.remove(kOfxImageEffectHostPropNativeOrigin);
        // The two flags get opposite values, so reading one in place of the other would show.
        description.setInt(kOfxParamHostPropSupportsStrChoice, 1);
        description.setInt(kOfxParamHostPropSupportsStrChoiceAnimation, 0);
        ASSERT_EQ(load(), kOfxStatOK);
        const OFX::ImageEffectHostDescription& d = *OFX::getImageEffectHostDescription();
        EXPECT_EQ(d.nativeOrigin, c.expected) << (c.origin ? c.origin : "(absent)");
        EXPECT_TRUE(d.supportsStrChoice);
        EXPECT_FALSE(d.supportsStrChoiceAnimation);
    }
}

TEST_F(PluginFixture, LoadsAreCountedAndTheLastUnloadReleasesTheHost)
{
    ASSERT_EQ(load(), kOfxStatOK);
    // Taken while the plug-in is loaded, so that the same describe can be sent again after each
    // unload.
    const void* descriptor = plugin->descriptor().handle();
    ASSERT_EQ(action(kOfxActionLoad, nullptr), kOfxStatOK);
    ASSERT_EQ(action(kOfxActionUnload, nullptr), kOfxStatOK);
    // load() and the extra load make two, and one unload leaves one, so the host is still held and
    // describe works. The next unload brings the count to zero, and the same call must then fail.
    EXPECT_EQ(action(kOfxActionDescribe, descriptor), kOfxStatOK);
    ASSERT_EQ(action(kOfxActionUnload, nullptr), kOfxStatOK);
    EXPECT_EQ(action(kOfxActionDescribe, descriptor), kOfxStatErrMissingHostFeature);
}

TEST_F(PluginFixture, AFactoryLoadThatThrowsFailsAndUndoesTheLoad)
{
    // Thrown from the factory's own load hook, at which point the plug-in has to take back what
    // the load had already set up.
    testplugin::script().load = [] { throw std::runtime_error("no licence"); };
    EXPECT_EQ(load(), kOfxStatFailed);
    int notAnEffect = 0;
    // The same answer as before any load, which shows that the failed one left no count or host
    // behind.
    EXPECT_EQ(mainEntry(kOfxActionDescribe, &notAnEffect), kOfxStatErrMissingHostFeature);
}
