// Overlay interacts: registration, creation on the effect, event arguments and parameter slaving.

#include <string>

#include "TestPlugin.h"
#include "ofxsImageEffect.h"
#include "ofxsInteract.h"

using testplugin::PluginFixture;
using testplugin::script;

namespace {

// Follows an overlay from its registration in describe, through the entry point the host reads
// back from the descriptor, to draw and pen events. The host side sees only handles, so two
// globals record how many overlay objects are alive and which effect the latest one was given. The
// fixture resets them before each test. A test loads and describes first, then reads the entry
// point, and creates an effect instance before any interact on it.
class TestOverlay;
int gLiveOverlays = 0;
OFX::ImageEffect* gOverlayEffect = nullptr;

// Its constructor fetches "gain" and "bias", so the effect's context must define both before an
// interact can be created.
class TestOverlay : public OFX::OverlayInteract {
public:
    TestOverlay(OfxInteractHandle handle, OFX::ImageEffect* effect) : OFX::OverlayInteract(handle)
    {
        ++gLiveOverlays;
        gOverlayEffect = effect;
        addParamToSlaveTo(effect->fetchDoubleParam("gain"));
        addParamToSlaveTo(effect->fetchDoubleParam("bias"));
        // Names "gain" a second time, so the host's list shows whether repeats are dropped: it
        // must read gain, bias.
        addParamToSlaveTo(effect->fetchDoubleParam("gain"));
    }
    ~TestOverlay() override { --gLiveOverlays; }

    // Draws only through the draw suite, so a host without one gets nothing.
    bool draw(const OFX::DrawArgs& args) override
    {
        const OfxDrawSuiteV1* suite = OFX::getDrawSuite();
        // Returning false reaches the host as kOfxStatReplyDefault, meaning that nothing was
        // drawn.
        if (!suite || !args.drawContext) return false;
        // The length follows the pixel scale: at a scale of 2 the line runs from x = 0 to x = 20.
        OfxPointD line[2] = {{0, 0}, {args.pixelScale.x * 10, 0}};
        suite->draw(args.drawContext, kOfxDrawPrimitiveLines, line, 2);
        return true;
    }
    bool penDown(const OFX::PenArgs& args) override
    {
        lastPen = args.penPosition;
        // Asks for the redraw before deciding on the return value, so a press that is not taken
        // still requests one.
        requestRedraw();
        // Takes the event only right of x = 0: 12 is answered with OK, -1 with the default reply.
        return args.penPosition.x > 0;
    }
    OfxPointD lastPen{0, 0};
};

// Hands its own type and the overlay's type to the template, which supplies everything else.
class TestOverlayDescriptor : public OFX::DefaultEffectOverlayDescriptor<TestOverlayDescriptor, TestOverlay> {};

class Overlays : public PluginFixture {
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        gLiveOverlays = 0;
        gOverlayEffect = nullptr;
        script().describe = [](OFX::ImageEffectDescriptor& d) {
            // The descriptor is set twice, so every test in this class also passes through the
            // replacement of an earlier one.
            d.setOverlayInteractDescriptor(new TestOverlayDescriptor);
            d.setOverlayInteractDescriptor(new TestOverlayDescriptor);
        };
        script().describeInContext = [](OFX::ImageEffectDescriptor& d, OFX::ContextEnum) {
            d.defineClip(kOfxImageEffectOutputClipName);
            d.defineDoubleParam("gain");
            d.defineDoubleParam("bias");
        };
    }
    // The property holds a plain pointer, which is cast back to the entry point type before it can
    // be called. The result is null when no overlay was registered.
    OfxPluginEntryPoint* overlayEntry(const char* property)
    {
        return reinterpret_cast<OfxPluginEntryPoint*>(host->descriptor().props.getPointer(property));
    }
};

// A host with the draw suite looks at the V2 property and an older one at V1. Both must lead to
// the same entry point.
TEST_F(Overlays, RegisteredForDrawSuiteHostsAndForOlderOnes)
{
    loadAndDescribe();
    OfxPluginEntryPoint* v2 = overlayEntry(kOfxImageEffectPluginPropOverlayInteractV2);
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(overlayEntry(kOfxImageEffectPluginPropOverlayInteractV1), v2);
}

TEST_F(Overlays, NotRegisteredWhenTheHostHasNoOverlays)
{
    // Has to come before the load, because that is when the plug-in reads the host description.
    host->description().setInt(kOfxImageEffectPropSupportsOverlays, 0);
    loadAndDescribe();
    EXPECT_EQ(overlayEntry(kOfxImageEffectPluginPropOverlayInteractV1), nullptr);
    EXPECT_EQ(overlayEntry(kOfxImageEffectPluginPropOverlayInteractV2), nullptr);
}

TEST_F(Overlays, InteractBelongsToItsEffectAndSlavesEachParameterOnce)
{
    loadAndDescribe();
    fakehost::Effect* e = instance();
    OfxPluginEntryPoint* entry = overlayEntry(kOfxImageEffectPluginPropOverlayInteractV2);
    // Starts as a failure, so the check for OK passes only if the creation really wrote it.
    OfxStatus status = kOfxStatFailed;
    fakehost::Interact* i = host->createInteract(entry, *e, &status);
    ASSERT_EQ(status, kOfxStatOK);
    EXPECT_EQ(gLiveOverlays, 1);
    // Compares C++ objects, not handles: the overlay must have been given the very effect that the
    // host attached it to.
    EXPECT_EQ(gOverlayEffect, effectObject(e));
    EXPECT_EQ(i->props.strings(kOfxInteractPropSlaveToParam), (std::vector<std::string>{"gain", "bias"}));
    EXPECT_EQ(host->destroyInteract(entry, i), kOfxStatOK);
    EXPECT_EQ(gLiveOverlays, 0);
}

TEST_F(Overlays, DrawUsesTheDrawContextAndNothingWithoutIt)
{
    loadAndDescribe();
    fakehost::Effect* e = instance();
    OfxPluginEntryPoint* entry = overlayEntry(kOfxImageEffectPluginPropOverlayInteractV2);
    fakehost::Interact* i = host->createInteract(entry, *e);
    ASSERT_NE(i, nullptr);
    fakehost::PropertySet args;
    args.setPointer(kOfxPropEffectInstance, e->handle());
    args.setDouble(kOfxPropTime, 3.0);
    args.setDouble(kOfxInteractPropPixelScale, 2.0, 0);
    args.setDouble(kOfxInteractPropPixelScale, 2.0, 1);
    // No draw context has been set yet, so draw() backs out before it touches the suite, and no
    // call is recorded.
    EXPECT_EQ(entry(kOfxInteractActionDraw, i->handle(), args.handle(), nullptr), kOfxStatReplyDefault);
    EXPECT_TRUE(host->drawCalls.empty());
    int context = 0;
    args.setPointer(kOfxInteractPropDrawContext, &context);
    EXPECT_EQ(entry(kOfxInteractActionDraw, i->handle(), args.handle(), nullptr), kOfxStatOK);
    // One call with the two end points of the line.
    EXPECT_EQ(host->drawCalls, (std::vector<std::string>{"draw 2"}));
}

TEST_F(Overlays, PenEventsCarryPositionsAndRedrawRequests)
{
    loadAndDescribe();
    fakehost::Effect* e = instance();
    OfxPluginEntryPoint* entry = overlayEntry(kOfxImageEffectPluginPropOverlayInteractV2);
    fakehost::Interact* i = host->createInteract(entry, *e);
    ASSERT_NE(i, nullptr);
    fakehost::PropertySet args;
    args.setDouble(kOfxInteractPropPenPosition, 12.0, 0);
    args.setDouble(kOfxInteractPropPenPosition, 34.0, 1);
    EXPECT_EQ(entry(kOfxInteractActionPenDown, i->handle(), args.handle(), nullptr), kOfxStatOK);
    EXPECT_EQ(i->redraws, 1);
    // Changes only x; the y of 34 stays in the arguments.
    args.setDouble(kOfxInteractPropPenPosition, -1.0, 0);
    EXPECT_EQ(entry(kOfxInteractActionPenDown, i->handle(), args.handle(), nullptr), kOfxStatReplyDefault);
    // TestOverlay does not handle pen up, so the event falls through to the default reply, as the
    // unknown action below does. Losing focus is only a notice and answers OK.
    EXPECT_EQ(entry(kOfxInteractActionPenUp, i->handle(), args.handle(), nullptr), kOfxStatReplyDefault);
    EXPECT_EQ(entry(kOfxInteractActionLoseFocus, i->handle(), args.handle(), nullptr), kOfxStatOK);
    EXPECT_EQ(entry("OfxInteractActionNobodyKnows", i->handle(), args.handle(), nullptr), kOfxStatReplyDefault);
    // Without an interact handle there is no overlay to find, which is an error and not a default.
    EXPECT_EQ(entry(kOfxInteractActionDraw, nullptr, args.handle(), nullptr), kOfxStatErrBadHandle);
}

}  // namespace
