// Overlays through the host's viewer stand-in: drawing through the draw suite, pen drags that
// write parameters inside an edit block, redraws, and the V1 registration.

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/DrawRecording.h"
#include "host/HostError.h"
#include "host/Instance.h"
#include "host/Overlay.h"
#include "host/Plugin.h"

namespace kinova::host {
namespace {

// The fixture tests call one instance's overlay with a ViewerState and then read what was
// recorded: draw commands, parameter changes, edit blocks and redraw counts. Host, instance and
// overlay are each made from the one before, so their declaration order must stay as it is.
// GoogleTest builds a new fixture for each test, so counts and changes start from nothing. The
// last test makes its own hosts because it needs other plug-ins.
class OverlayTest : public ::testing::Test {
protected:
    Host host{test::quietOptions()};
    Instance& instance = host.load(test::paramsPath()).createInstance();
    Overlay& overlay = instance.overlay();
    // The {2, 2} is the pixel scale: 8 screen pixels come out as 16 units in the overlay's
    // coordinates.
    ViewerState view{0, {2, 2}, {960, 540}, {0, 0, 0}};
};

TEST_F(OverlayTest, DrawsThroughTheDrawSuiteAtThePixelScale)
{
    EXPECT_EQ(overlay.version(), 2);
    const DrawResult r = overlay.draw(view);
    ASSERT_EQ(r.status, kOfxStatOK);
    // The checks below index the commands by position, so a wrong count has to stop the test here.
    ASSERT_EQ(r.commands.size(), 4u);
    EXPECT_EQ(r.commands[0].kind, DrawCommand::Kind::Colour);
    EXPECT_FLOAT_EQ(r.commands[0].colour.g, 0.82f);
    EXPECT_EQ(r.commands[1].kind, DrawCommand::Kind::LineWidth);
    const DrawCommand& square = r.commands[2];
    EXPECT_EQ(square.primitive, kOfxDrawPrimitiveLineLoop);
    // The width set by the command before is stored with the shape, so a recorded shape can be
    // read by itself.
    EXPECT_FLOAT_EQ(square.lineWidth, 2.0f);
    ASSERT_EQ(square.points.size(), 4u);
    EXPECT_EQ(square.points[0].x, -16);  // dbl2 is (0, 80); 8 screen pixels at scale 2
    // Points 0 and 2 are opposite corners: 80 - 16 = 64 and 80 + 16 = 96.
    EXPECT_EQ(square.points[0].y, 64);
    EXPECT_EQ(square.points[2].y, 96);
    const DrawCommand& label = r.commands[3];
    EXPECT_EQ(label.kind, DrawCommand::Kind::Text);
    EXPECT_EQ(label.text, "P");
    EXPECT_EQ(label.points[0].x, 24);
    EXPECT_EQ(label.alignment, kOfxDrawTextAlignmentLeft | kOfxDrawTextAlignmentBaseline);
}

TEST_F(OverlayTest, ADragWritesItsParameterInOneEditBlock)
{
    EXPECT_EQ(overlay.penDown(view, {300, 300}), kOfxStatReplyDefault);  // nowhere near the mark
    // The mark is centred on (0, 80) and reaches 16 units each way, so a pen 4 units off on both
    // axes takes hold of it.
    ASSERT_EQ(overlay.penDown(view, {4, 84}), kOfxStatOK);
    ASSERT_EQ(overlay.penMotion(view, {50, 60}), kOfxStatOK);
    ASSERT_EQ(overlay.penUp(view, {100, 40}), kOfxStatOK);
    // The value ends at the pen-up point itself, with no correction for having gripped the mark 4
    // units off its centre.
    EXPECT_EQ(instance.value("dbl2"), ParamValue({100, 40}));
    const auto blocks = instance.editBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].name, "Drag");
    EXPECT_TRUE(blocks[0].closed);
    const auto changes = instance.changes();
    // Down, motion and up were all accepted but left two changes, both inside the one block.
    ASSERT_EQ(changes.size(), 2u);
    for (const auto& c : changes) {
        EXPECT_EQ(c.reason, kOfxChangePluginEdited);
        EXPECT_EQ(c.editBlock, "Drag");
    }
    EXPECT_EQ(overlay.penMotion(view, {0, 0}), kOfxStatReplyDefault);  // the drag is over
}

TEST_F(OverlayTest, SlavedParametersAndRedrawRequestsAreCounted)
{
    EXPECT_EQ(overlay.slavedParameters(), std::vector<std::string>{"dbl2"});
    // dbl is not among the slaved parameters, so the count stays 0; writing dbl2 raises it to 1
    // and the key below to 2.
    ASSERT_EQ(instance.setValue("dbl", 0.25), kOfxStatOK);
    EXPECT_EQ(overlay.redrawRequests(), 0);
    ASSERT_EQ(instance.setValue("dbl2", ParamValue({1, 2})), kOfxStatOK);
    EXPECT_EQ(overlay.redrawRequests(), 1);
    EXPECT_EQ(overlay.keyDown(view, 'r', "r"), kOfxStatOK);  // the plug-in asks for a redraw
    EXPECT_EQ(overlay.redrawRequests(), 2);
    EXPECT_EQ(overlay.keyDown(view, 'x', "x"), kOfxStatReplyDefault);
}

TEST_F(OverlayTest, DrawSuiteArgumentsAreChecked)
{
    const auto& draw = *suites::draw();
    // The recording supplies a valid draw context without a draw action, so the suite can be
    // called directly.
    DrawRecording recording;
    const OfxDrawContextHandle dc = recording.handle();
    const OfxPointD points[2] = {{0, 0}, {1, 1}};
    OfxRGBAColourF colour{};
    EXPECT_EQ(draw.draw(dc, kOfxDrawPrimitiveLines, points, 2), kOfxStatOK);
    EXPECT_EQ(draw.draw(dc, static_cast<OfxDrawPrimitive>(17), points, 2), kOfxStatErrValue);
    EXPECT_EQ(draw.draw(dc, kOfxDrawPrimitiveLines, points, -1), kOfxStatErrValue);
    EXPECT_EQ(draw.draw(dc, kOfxDrawPrimitiveLines, nullptr, 2), kOfxStatErrValue);
    EXPECT_EQ(draw.drawText(dc, nullptr, points, 0), kOfxStatErrValue);
    EXPECT_EQ(draw.setLineStipple(dc, static_cast<OfxDrawLineStipplePattern>(9)), kOfxStatErrValue);
    EXPECT_EQ(draw.getColour(dc, kOfxStandardColourOverlayText, &colour), kOfxStatOK);
    EXPECT_EQ(colour.a, 1.0f);
    // Only the first draw call is recorded: the refused calls leave nothing behind, and reading a
    // colour is no command.
    EXPECT_EQ(recording.commands().size(), 1u);
    int local = 0;
    // A pointer to a plain int must be turned away, so the suite has to recognise its own handles
    // instead of reading through what it is given.
    EXPECT_EQ(draw.setLineWidth(reinterpret_cast<OfxDrawContextHandle>(&local), 1), kOfxStatErrBadHandle);
    // The context of a finished draw is gone.
    EXPECT_EQ(draw.setLineWidth(nullptr, 1), kOfxStatErrBadHandle);
    const auto& interact = *suites::interact();
    OfxPropertySetHandle props = nullptr;
    // Must succeed before the comparison below, since props would otherwise still be null.
    ASSERT_EQ(interact.interactGetPropertySet(overlay.handle(), &props), kOfxStatOK);
    EXPECT_EQ(props, overlay.props().handle());
    EXPECT_EQ(interact.interactRedraw(reinterpret_cast<OfxInteractHandle>(&local)), kOfxStatErrBadHandle);
}

TEST(OverlayRegistration, AV1OnlyOverlayStillRunsAndAnEffectWithoutOneIsRefused)
{
    Host host(test::quietOptions());
    Instance& render = host.load(test::renderBundle()).createInstance();
    ASSERT_TRUE(render.hasOverlay());
    Overlay& v1 = render.overlay();
    EXPECT_EQ(v1.version(), 1);
    const DrawResult r = v1.draw(ViewerState{});
    EXPECT_EQ(r.status, kOfxStatOK);
    // A V1 overlay returns OK but records no commands, so the message it posts is the evidence
    // that its draw ran, and ran once.
    EXPECT_TRUE(r.commands.empty());
    EXPECT_EQ(test::messagesStarting(host, "V1 overlay"), std::vector<std::string>{"V1 overlay draw"});

    Host other(test::quietOptions());
    Instance& probe = other.load(test::probePath()).createInstance();
    EXPECT_FALSE(probe.hasOverlay());
    // overlay() throws instead of returning something empty, so callers ask hasOverlay() first.
    EXPECT_THROW(probe.overlay(), HostError);
}

}  // namespace
}  // namespace kinova::host
