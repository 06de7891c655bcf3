// Overlay interacts: registration, creation on the effect, event arguments and parameter slaving.

#include <string>
#include <vector>

#include "TestPlugin.h"
#include "host/Overlay.h"
#include "ofxsImageEffect.h"
#include "ofxsInteract.h"

using testplugin::PluginFixture;
using testplugin::script;

namespace {

// Puts a small overlay on a scripted effect and checks how it is registered, created, sent events
// and destroyed. The Overlays fixture registers the overlay in the describe hook and defines the
// parameters its constructor fetches. Asking the host instance for overlay() then yields the
// interact, and two globals record how many overlays are alive and which effect the latest one was
// given. Events reach it through the host's overlay object, or straight through the entry point
// when a test needs arguments or handles the host would not send.
class TestOverlay;
// Raised by the constructor and lowered by the destructor, so it returns to 0 once each overlay
// made has been destroyed. It outlives a single test, which is why SetUp() resets it.
int gLiveOverlays = 0;
OFX::ImageEffect* gOverlayEffect = nullptr;

class TestOverlay : public OFX::OverlayInteract {
public:
    TestOverlay(OfxInteractHandle handle, OFX::ImageEffect* effect) : OFX::OverlayInteract(handle)
    {
        ++gLiveOverlays;
        gOverlayEffect = effect;
        addParamToSlaveTo(effect->fetchDoubleParam("gain"));
        addParamToSlaveTo(effect->fetchDoubleParam("bias"));
        // The second request for "gain" must not lead to a second entry: the slave list is
        // expected to read gain, bias.
        addParamToSlaveTo(effect->fetchDoubleParam("gain"));
    }
    ~TestOverlay() override { --gLiveOverlays; }

    // Draws only through the draw suite, so a host without one gets nothing.
    bool draw(const OFX::DrawArgs& args) override
    {
        const OfxDrawSuiteV1* suite = OFX::getDrawSuite();
        // False reaches the host as kOfxStatReplyDefault, true as kOfxStatOK.
        if (!suite || !args.drawContext) return false;
        // Multiplying by the pixel scale keeps the line ten screen pixels long at any zoom: at
        // scale 2 it ends at x = 20.
        OfxPointD line[2] = {{0, 0}, {args.pixelScale.x * 10, 0}};
        suite->draw(args.drawContext, kOfxDrawPrimitiveLines, line, 2);
        return true;
    }
    bool penDown(const OFX::PenArgs& args) override
    {
        lastPen = args.penPosition;
        // Asked for whatever the method returns, so an event that is not taken still counts as a
        // redraw request.
        requestRedraw();
        return args.penPosition.x > 0;
    }
    OfxPointD lastPen{0, 0};
};

class TestOverlayDescriptor : public OFX::DefaultEffectOverlayDescriptor<TestOverlayDescriptor, TestOverlay> {};

class Overlays : public PluginFixture {
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        gLiveOverlays = 0;
        gOverlayEffect = nullptr;
        script().describe = [](OFX::ImageEffectDescriptor& d) {
            d.addSupportedContext(OFX::eContextFilter);
            d.setOverlayInteractDescriptor(new TestOverlayDescriptor);
            // A second descriptor is set right after the first, and the tests still expect a
            // single live overlay for the effect.
            d.setOverlayInteractDescriptor(new TestOverlayDescriptor);
        };
        script().describeInContext = [](OFX::ImageEffectDescriptor& d, OFX::ContextEnum) {
            d.defineClip(kOfxImageEffectOutputClipName);
            // Both parameters must exist before an overlay is made, because the TestOverlay
            // constructor fetches them by name.
            d.defineDoubleParam("gain");
            d.defineDoubleParam("bias");
        };
    }
    OfxPluginEntryPoint* overlayEntry(const char* property)
    {
        // The property stores the entry point as an untyped pointer, so it is cast back to the
        // function type; a null pointer means that no overlay is registered.
        return reinterpret_cast<OfxPluginEntryPoint*>(plugin->descriptor().props().getPointer(property));
    }
};

TEST_F(Overlays, RegisteredForDrawSuiteHostsAndForOlderOnes)
{
    loadAndDescribe();
    OfxPluginEntryPoint* v2 = overlayEntry(kOfxImageEffectPluginPropOverlayInteractV2);
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(overlayEntry(kOfxImageEffectPluginPropOverlayInteractV1), v2);
}

TEST_F(Overlays, NotRegisteredWhenTheHostHasNoOverlays)
{
    options.overlays = false;
    loadAndDescribe();
    EXPECT_EQ(overlayEntry(kOfxImageEffectPluginPropOverlayInteractV1), nullptr);
    EXPECT_EQ(overlayEntry(kOfxImageEffectPluginPropOverlayInteractV2), nullptr);
}

TEST_F(Overlays, InteractBelongsToItsEffectAndSlavesEachParameterOnce)
{
    loadAndDescribe();
    kinova::host::Instance* e = instance();
    ASSERT_NE(e, nullptr);
    kinova::host::Overlay& overlay = e->overlay();
    EXPECT_EQ(overlay.version(), 2);
    EXPECT_EQ(gLiveOverlays, 1);
    // The overlay must receive the plug-in's own effect object, the one behind this host instance,
    // and not merely some effect.
    EXPECT_EQ(gOverlayEffect, effectObject(e));
    EXPECT_EQ(overlay.props().getStrings(kOfxInteractPropSlaveToParam), (std::vector<std::string>{"gain", "bias"}));
    plugin->destroyInstance(*e);  // the overlay's destroy action goes first
    EXPECT_EQ(gLiveOverlays, 0);
}

TEST_F(Overlays, DrawUsesTheDrawContextAndNothingWithoutIt)
{
    loadAndDescribe();
    kinova::host::Instance* e = instance();
    ASSERT_NE(e, nullptr);
    kinova::host::Overlay& overlay = e->overlay();
    // A draw without a draw context, as hosts before the draw suite send it: the entry straight.
    OfxPluginEntryPoint* entry = overlayEntry(kOfxImageEffectPluginPropOverlayInteractV2);
    // Everything a draw needs except the draw context, so the call gets as far as
    // TestOverlay::draw() and returns false there.
    kinova::host::PropertySet args("draw arguments");
    args.addPointer(kOfxPropEffectInstance, 1, {e->handle()});
    args.addDouble(kOfxPropTime, 1, {3.0});
    args.addDouble(kOfxInteractPropPixelScale, 2, {2.0, 2.0});
    args.addDouble(kOfxInteractPropBackgroundColour, 3, {0, 0, 0});
    args.addInt(kOfxInteractPropViewportSize, 2, {1920, 1080});
    EXPECT_EQ(entry(kOfxInteractActionDraw, overlay.handle(), args.handle(), nullptr), kOfxStatReplyDefault);
    kinova::host::ViewerState view;
    view.time = 3.0;
    view.pixelScale = OfxPointD{2.0, 2.0};
    const kinova::host::DrawResult drawn = overlay.draw(view);
    EXPECT_EQ(drawn.status, kOfxStatOK);
    ASSERT_EQ(drawn.commands.size(), 1u);
    EXPECT_EQ(drawn.commands[0].primitive, kOfxDrawPrimitiveLines);
    ASSERT_EQ(drawn.commands[0].points.size(), 2u);
    EXPECT_EQ(drawn.commands[0].points[1].x, 20.0);  // ten screen pixels at the pixel scale
}

TEST_F(Overlays, PenEventsCarryPositionsAndRedrawRequests)
{
    loadAndDescribe();
    kinova::host::Instance* e = instance();
    ASSERT_NE(e, nullptr);
    kinova::host::Overlay& overlay = e->overlay();
    const kinova::host::ViewerState view;
    EXPECT_EQ(overlay.penDown(view, OfxPointD{12.0, 34.0}), kOfxStatOK);
    // Checked before the next pen event, since that one asks for a redraw too.
    EXPECT_EQ(overlay.redrawRequests(), 1);
    EXPECT_EQ(overlay.penDown(view, OfxPointD{-1.0, 34.0}), kOfxStatReplyDefault);
    // TestOverlay does not override penUp, so the event counts as not taken; losing focus is a
    // notification and answers kOfxStatOK.
    EXPECT_EQ(overlay.penUp(view, OfxPointD{-1.0, 34.0}), kOfxStatReplyDefault);
    EXPECT_EQ(overlay.loseFocus(view), kOfxStatOK);
    OfxPluginEntryPoint* entry = overlayEntry(kOfxImageEffectPluginPropOverlayInteractV2);
    kinova::host::PropertySet args("interact arguments");
    args.addPointer(kOfxPropEffectInstance, 1, {e->handle()});
    EXPECT_EQ(entry("OfxInteractActionNobodyKnows", overlay.handle(), args.handle(), nullptr), kOfxStatReplyDefault);
    EXPECT_EQ(entry(kOfxInteractActionDraw, nullptr, args.handle(), nullptr), kOfxStatErrBadHandle);
}

}  // namespace
