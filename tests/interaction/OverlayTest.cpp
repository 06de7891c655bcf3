// The viewer overlay as a host drives it: what it draws, what a pen grabs, and what a drag writes.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "EffectHost.h"
#include "host/DrawRecording.h"
#include "host/ImageBuffer.h"
#include "host/Overlay.h"
#include "ofxDrawSuite.h"

namespace kinova::interaction::testing {
namespace {

using host::DrawCommand;
using host::ViewerState;

// 160 x 90 project at offset 0: canonical coordinates are the project's pixels, centre (80, 45).
class Overlay : public EffectHost {
protected:
    // Puts START at canonical (80 - 40, 45 + 20) = (40, 65) and END at (80 + 30, 45 - 10) = (110,
    // 35); the pen positions in the tests are built on these two points. The writes are silent, so
    // switching customStart on does not trigger the capture of a generated start.
    void SetUp() override
    {
        EffectHost::SetUp();
        start();
        // START 40 px left of and 20 px above the centre, END 30 px right and 10 px below.
        quietly("customStart", true);
        quietly("startPosition", {-40.0, 20.0});
        quietly("endPosition", {30.0, -10.0});
    }

    host::Overlay& overlay() { return instance->overlay(); }
    ViewerState view(double scale = 1) const
    {
        ViewerState v;
        v.time = host->time();
        // The scale is the number of canonical units to one screen pixel: at 2.5, a size of 8
        // screen pixels spans 20 canonical units.
        v.pixelScale = {scale, scale};
        return v;
    }
    std::vector<DrawCommand> draw(double scale = 1)
    {
        host::DrawResult r = overlay().draw(view(scale));
        EXPECT_EQ(r.status, kOfxStatOK);
        return r.commands;
    }
    // Where a labelled mark lies: its label sits 12 screen pixels right of and above it.
    static std::optional<OfxPointD> mark(const std::vector<DrawCommand>& commands, const std::string& label,
                                         double scale = 1)
    {
        // Undoes the label's offset, which is fixed on screen and so grows with the scale in
        // canonical units. Callers must pass the scale they drew with. The result is empty when no
        // such label was drawn, which is why tests assert it before use.
        for (const DrawCommand& c : commands)
            if (c.kind == DrawCommand::Kind::Text && c.text == label)
                return OfxPointD{c.points[0].x - 12 * scale, c.points[0].y - 12 * scale};
        return std::nullopt;
    }
    static std::vector<std::string> labels(const std::vector<DrawCommand>& commands)
    {
        std::vector<std::string> out;
        for (const DrawCommand& c : commands)
            if (c.kind == DrawCommand::Kind::Text) out.push_back(c.text);
        return out;
    }
    // Presses at scale 1, where a canonical unit is a screen pixel, so distances in the tests read
    // as both.
    OfxStatus down(OfxPointD at) { return overlay().penDown(view(), at); }
};

TEST_F(Overlay, WithoutThePathOnlyStartAndEndAreDrawn)
{
    const auto commands = draw();
    // The labels are compared in drawing order, so an extra or swapped mark fails too.
    EXPECT_EQ(labels(commands), (std::vector<std::string>{"START", "END"}));
    const auto start = mark(commands, "START"), end = mark(commands, "END");
    ASSERT_TRUE(start && end);
    EXPECT_NEAR(start->x, 40, 1e-9);
    EXPECT_NEAR(start->y, 65, 1e-9);
    EXPECT_NEAR(end->x, 110, 1e-9);
    EXPECT_NEAR(end->y, 35, 1e-9);
    for (const DrawCommand& c : commands) {
        if (c.kind != DrawCommand::Kind::Primitive && c.kind != DrawCommand::Kind::Text) continue;
        EXPECT_EQ(c.lineWidth, 2.0f);
        // The curve is the one thing drawn as a line strip, so none may appear while the path is
        // off.
        EXPECT_NE(c.primitive, kOfxDrawPrimitiveLineStrip);
    }
}

TEST_F(Overlay, CrossesKeepTheirScreenSizeAtAnyZoom)
{
    for (double scale : {1.0, 2.5}) {
        SCOPED_TRACE(scale);
        const auto commands = draw(scale);
        const auto start = mark(commands, "START", scale);
        ASSERT_TRUE(start);
        int squares = 0;
        for (const DrawCommand& c : commands) {
            if (c.kind != DrawCommand::Kind::Primitive || c.primitive != kOfxDrawPrimitiveLineLoop) continue;
            ASSERT_EQ(c.points.size(), 4u);
            // Points 0 and 2 are opposite corners. At scale 2.5 the side is 16 * 2.5 = 40
            // canonical units, still 16 pixels on screen.
            EXPECT_NEAR(c.points[2].x - c.points[0].x, 16 * scale, 1e-9);  // 8 screen pixels each side
            EXPECT_NEAR(c.points[2].y - c.points[0].y, 16 * scale, 1e-9);
            ++squares;
        }
        // One square for START and one for END. Without the count, a picture with no squares would
        // pass.
        EXPECT_EQ(squares, 2);
    }
}

TEST_F(Overlay, MarksHaveTheirColours)
{
    // With the path on, the labels of the two handles are drawn as well and their violet can be
    // checked.
    quietly("pathEnabled", true);
    const auto commands = draw();
    const float cyan[] = {0.10f, 0.82f, 1.00f, 1.00f}, orange[] = {1.00f, 0.58f, 0.12f, 1.00f},
                violet[] = {0.70f, 0.38f, 1.00f, 0.90f};
    for (const DrawCommand& c : commands) {
        if (c.kind != DrawCommand::Kind::Text) continue;
        const float* want = c.text == "START" ? cyan : c.text == "END" ? orange : violet;
        EXPECT_EQ(c.colour.r, want[0]) << c.text;
        EXPECT_EQ(c.colour.g, want[1]) << c.text;
        EXPECT_EQ(c.colour.b, want[2]) << c.text;
        EXPECT_EQ(c.colour.a, want[3]) << c.text;
    }
}

TEST_F(Overlay, WithThePathAllFourMarksAndTheCurveAreDrawn)
{
    quietly("pathEnabled", true);
    const auto commands = draw();
    // The handles come first, so START and END are drawn over them.
    EXPECT_EQ(labels(commands), (std::vector<std::string>{"COURBE 1", "COURBE 2", "START", "END"}));
    const DrawCommand* strip = nullptr;
    for (const DrawCommand& c : commands)
        if (c.kind == DrawCommand::Kind::Primitive && c.primitive == kOfxDrawPrimitiveLineStrip) strip = &c;
    ASSERT_NE(strip, nullptr);
    // 65 points make 64 segments, so index 32, used below, is the middle of the curve.
    EXPECT_EQ(strip->points.size(), 65u);
    EXPECT_EQ(strip->lineWidth, 1.5f);
    EXPECT_NEAR(strip->points.front().x, 40, 1e-6);
    EXPECT_NEAR(strip->points.front().y, 65, 1e-6);
    EXPECT_NEAR(strip->points.back().x, 110, 1e-6);
    EXPECT_NEAR(strip->points.back().y, 35, 1e-6);
    // The handles bend the path: the default handles lie 120 px above the straight line.
    EXPECT_GT(strip->points[32].y, 50 + 20);
}

TEST_F(Overlay, APenOnAMarkOpensOneBlockAndAMissOpensNone)
{
    // Clears the log so that the counts of edit blocks start at zero.
    instance->clearLogs();
    EXPECT_EQ(down({40 + 15, 65}), kOfxStatReplyDefault);  // 15 screen pixels from START
    EXPECT_EQ(down({40, 65 - 15}), kOfxStatReplyDefault);
    EXPECT_TRUE(instance->editBlocks().empty());
    // After a miss no drag is under way, so motion and release are left to the host and END keeps
    // its 30.
    EXPECT_EQ(overlay().penMotion(view(), {100, 30}), kOfxStatReplyDefault);
    EXPECT_EQ(overlay().penUp(view(), {100, 30}), kOfxStatReplyDefault);
    EXPECT_EQ(number("endPosition", 0), 30);

    // 13 pixels away is a hit and 15 a miss, which places the edge of the grab distance between
    // them.
    EXPECT_EQ(down({40 + 13, 65}), kOfxStatOK);
    ASSERT_EQ(instance->editBlocks().size(), 1u);
    EXPECT_EQ(instance->editBlocks()[0].name, "Modifier la trajectoire Movara");
    // The block stays open from press to release, so the host can undo the drag as one step.
    EXPECT_EQ(instance->openEditBlocks(), 1);
    EXPECT_EQ(overlay().penUp(view(), {40 + 13, 65}), kOfxStatOK);
    EXPECT_EQ(instance->openEditBlocks(), 0);
}

TEST_F(Overlay, AnEvenTieGoesToStart)
{
    // START and END 10 px apart: the midpoint is 5 px from each.
    quietly("startPosition", {0.0, 0.0});
    quietly("endPosition", {10.0, 0.0});
    // (85, 45) is 5 px from START at (80, 45) and 5 px from END at (90, 45).
    ASSERT_EQ(down({85, 45}), kOfxStatOK);
    EXPECT_EQ(overlay().penUp(view(), {60, 45}), kOfxStatOK);
    // The mark goes to the pen itself: 60 - 80 = -20. Were the 5 px between pen and mark at the
    // press kept, it would be -25.
    EXPECT_EQ(number("startPosition", 0), -20);
    EXPECT_EQ(number("endPosition", 0), 10);
}

TEST_F(Overlay, HandlesCannotBeGrabbedWithThePathOff)
{
    quietly("pathEnabled", true);
    // The handle's place is read while it is still drawn; the press below then goes to that very
    // point with the path off.
    const auto curve1 = mark(draw(), "COURBE 1");
    ASSERT_TRUE(curve1);
    quietly("pathEnabled", false);
    instance->clearLogs();
    EXPECT_EQ(down(*curve1), kOfxStatReplyDefault);
    EXPECT_TRUE(instance->editBlocks().empty());
}

TEST_F(Overlay, EndDraggedToTheCentreIsTheClipFraming)
{
    instance->clearLogs();
    ASSERT_EQ(down({110, 35}), kOfxStatOK);
    // A stop halfway, so that the drag has a write between its press and its release.
    EXPECT_EQ(overlay().penMotion(view(), {95, 40}), kOfxStatOK);
    EXPECT_EQ(overlay().penUp(view(), {80, 45}), kOfxStatOK);
    // END is stored as an offset from the project's centre, so a release at (80, 45) gives exactly
    // 0, 0.
    EXPECT_EQ(number("endPosition", 0), 0);
    EXPECT_EQ(number("endPosition", 1), 0);
    // Every write of the drag is in its one block.
    ASSERT_EQ(instance->editBlocks().size(), 1u);
    const host::EditBlockRecord block = instance->editBlocks()[0];
    EXPECT_TRUE(block.closed);
    int endWrites = 0;
    const auto changes = instance->changes();
    for (std::size_t i = 0; i < changes.size(); ++i)
        if (changes[i].name == "endPosition") {
            // The log index must fall in the block's half-open range, from firstChange up to but
            // not including endChange.
            EXPECT_TRUE(i >= block.firstChange && i < block.endChange);
            ++endWrites;
        }
    // Three writes for the three pen events; the count also keeps the loop from passing without
    // having found any.
    EXPECT_EQ(endWrites, 3);
}

TEST_F(Overlay, FirstHandleDraggedOntoItsThirdPointIsZero)
{
    quietly("pathEnabled", true);
    const auto commands = draw();
    for (const char* label : {"COURBE 1", "COURBE 2"}) {
        SCOPED_TRACE(label);
        const auto handle = mark(commands, label);
        ASSERT_TRUE(handle);
        const bool first = std::string(label) == "COURBE 1";
        const double share = first ? 1.0 / 3.0 : 2.0 / 3.0;
        // From START (40, 65) to END (110, 35) the line runs 70 right and 30 down. A third of the
        // way is (63.33, 55), two thirds (86.67, 45).
        const OfxPointD onLine{40 + 70 * share, 65 - 30 * share};
        ASSERT_EQ(down(*handle), kOfxStatOK);
        ASSERT_EQ(overlay().penUp(view(), onLine), kOfxStatOK);
        const char* param = first ? "pathControl1" : "pathControl2";
        // A handle is stored as an offset from its point on the straight line, so landing on that
        // point gives zero. The tolerance is for the thirds, which have no exact binary form.
        EXPECT_NEAR(number(param, 0), 0, 1e-9);
        EXPECT_NEAR(number(param, 1), 0, 1e-9);
    }
    // Moving the handles must leave START where it was.
    EXPECT_EQ(number("startPosition", 0), -40);
}

TEST_F(Overlay, StartDraggedOnAGeneratedDepartureBecomesTheCustomStart)
{
    quietly("customStart", false);
    // Size and angle get values unlike the generated ones, so a drag that failed to capture the
    // generated pose would show them.
    quietly("startSize", 33.0);
    quietly("startAngle", 12.0);
    edit("presetMenu", 11);  // Camera Push generates its own start size
    const std::string generated = text("departureSummary");
    double x = 0, y = 0, size = 0, angle = 0;
    // Reads the generated pose back from the panel line. sscanf returns the number of fields it
    // filled, so 4 means that the whole pose was read.
    ASSERT_EQ(std::sscanf(generated.c_str(), "START : X %lf px | Y %lf px | %lf %% | %lf deg", &x, &y, &size, &angle), 4)
        << generated;
    const auto start = mark(draw(), "START");
    ASSERT_TRUE(start);
    ASSERT_EQ(down(*start), kOfxStatOK);
    // The switch to the custom start happens at the press, before any movement.
    EXPECT_EQ(number("customStart"), 1);
    // The line shows rounded numbers, so the captured values can be compared with it just to
    // within 0.05.
    EXPECT_NEAR(number("startSize"), size, 0.05);
    EXPECT_NEAR(number("startAngle"), angle, 0.05);
    EXPECT_NE(number("startSize"), 33);
    ASSERT_EQ(overlay().penUp(view(), {60, 55}), kOfxStatOK);
    // Released at (60, 55): 60 - 80 = -20 and 55 - 45 = 10.
    EXPECT_NEAR(number("startPosition", 0), -20, 1e-9);
    EXPECT_NEAR(number("startPosition", 1), 10, 1e-9);
    EXPECT_EQ(text("departureSummary").find(" (preset)"), std::string::npos) << text("departureSummary");
}

TEST_F(Overlay, FocusLossClosesTheBlockAndKeepsWhatWasWritten)
{
    ASSERT_EQ(down({110, 35}), kOfxStatOK);
    ASSERT_EQ(overlay().penMotion(view(), {100, 45}), kOfxStatOK);
    // Losing the focus ends the drag as a release would, but without a further write: END stays at
    // the last motion, (100, 45), which is 20, 0 from the centre.
    ASSERT_EQ(overlay().loseFocus(view()), kOfxStatOK);
    EXPECT_EQ(instance->openEditBlocks(), 0);
    EXPECT_EQ(number("endPosition", 0), 20);
    EXPECT_EQ(number("endPosition", 1), 0);
    // The drag is over, so this motion is not taken and must not move END to the centre.
    EXPECT_EQ(overlay().penMotion(view(), {80, 45}), kOfxStatReplyDefault);
    EXPECT_EQ(number("endPosition", 0), 20);
}

TEST_F(Overlay, DestroyingTheInstanceMidDragClosesTheBlock)
{
    ASSERT_EQ(down({110, 35}), kOfxStatOK);
    host::Plugin& plugin = *host->plugins().front();
    host::Instance* dragged = instance;
    // The replacement is made before the old instance goes, so the fixture's pointer never refers
    // to a destroyed one.
    instance = &newInstance();
    // The drag belongs to its own instance: creating another leaves the block open.
    EXPECT_EQ(dragged->openEditBlocks(), 1);
    plugin.destroyInstance(*dragged);
    // Closed once: a second close would be a paramEditEnd without an open block.
    for (const std::string& note : host->diagnostics().notes())
        EXPECT_EQ(note.find("edit block"), std::string::npos) << note;
}

TEST_F(Overlay, RedrawsFollowTheParametersThatMoveTheMarks)
{
    const auto slaved = overlay().slavedParameters();
    // Preset, amplitude and customStart are among them because they decide where a generated START
    // lies. A parameter that newly moves a mark has to be added here and in the effect.
    EXPECT_EQ(slaved, (std::vector<std::string>{"startPosition", "endPosition", "preset", "amplitude", "customStart",
                                                "pathControl1", "pathControl2", "pathEnabled"}));
}

// Has no SetUp of its own that calls start(), since the test must hand over its host options
// first.
class OverlayWithoutDrawSuite : public EffectHost {};

TEST_F(OverlayWithoutDrawSuite, TheEffectStillRendersAndDrawsNothing)
{
    host::HostOptions options;
    // Has to be set before start(), which builds the host from these options and then loads the
    // effect.
    options.withheldSuites = {kOfxDrawSuite};
    start(options);
    const host::DrawResult r = instance->overlay().draw(ViewerState{});
    EXPECT_EQ(r.status, kOfxStatReplyDefault);
    EXPECT_TRUE(r.commands.empty());
    // Gives the render an input image that covers the project; the render must work although the
    // overlay can't draw.
    instance->setSource("Source", host::ImageBuffer(instance->projectBounds()));
    EXPECT_EQ(instance->render(0).status, kOfxStatOK);
}

}  // namespace
}  // namespace kinova::interaction::testing
