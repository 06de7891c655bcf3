/*
 * Draws the motion's marks in the viewer and turns pen drags on them into parameter values.
 * Drawing and hit testing both resolve the plan at the event's time, so the pen grabs what is
 * shown. A pen press picks a mark and opens an edit block, each motion writes the parameter behind
 * that mark, and the release writes once more and closes the block. The drag target and the
 * open-block flag carry the drag between events, and endDrag() resets both however the drag ends.
 */
#include "interaction/actions/MotionOverlayInteract.h"

#include "engine/MotionPath.h"
#include "engine/creative/Plan.h"
#include "engine/creative/PresetStyle.h"
#include "interaction/InteractionTexts.h"
#include "interaction/OverlayGeometry.h"
#include "interaction/actions/UpdatingScope.h"
#include "plugin/catalogue/ParameterIds.h"
#include "plugin/instance/KinovaPlugin.h"

using namespace kinova::creative;

namespace kinova {
using kinova::Point;

namespace {

struct Colour {
    float r, g, b, a;
};
constexpr Colour kViolet{0.70f, 0.38f, 1.00f, 0.90f};  // path and handles
constexpr Colour kCyan{0.10f, 0.82f, 1.00f, 1.00f};    // START
constexpr Colour kOrange{1.00f, 0.58f, 0.12f, 1.00f};  // END
constexpr float kPathWidth = 1.5f, kMarkWidth = 2.0f;
// Screen pixels: half the square, half the plus sign and the label's offset.
constexpr double kSquare = 8.0, kCross = 12.0;
// Number of segments, not points: the strip holds one point more.
constexpr int kPathSamples = 64;

ProjectFrame projectFrame(const OFX::ImageEffect& effect)
{
    const OfxPointD offset = effect.getProjectOffset(), extent = effect.getProjectExtent(),
                    size = effect.getProjectSize();
    // The order must follow the fields of ProjectFrame; all three are points, so a swap would
    // still compile.
    return {{offset.x, offset.y}, {extent.x, extent.y}, {size.x, size.y}};
}

// Draws through one draw context at one pixel scale.
class Pen {
public:
    // Keeps a reference to the suite and the raw context, so a Pen must not outlive the draw call
    // that made it.
    Pen(const OfxDrawSuiteV1& suite, OfxDrawContextHandle context, OfxPointD scale)
        : suite_(suite), context_(context), scale_(scale)
    {
    }

    // Colour and width stay set on the context, so lines() uses whatever the last style() or
    // cross() left.
    void style(Colour c, float width)
    {
        const OfxRGBAColourF colour{c.r, c.g, c.b, c.a};
        suite_.setColour(context_, &colour);
        suite_.setLineWidth(context_, width);
    }
    void lines(OfxDrawPrimitive kind, const OfxPointD* points, int count)
    {
        suite_.draw(context_, kind, points, count);
    }
    void cross(Point at, Colour c, const char* label)
    {
        style(c, kMarkWidth);
        // The scale is canonical units per screen pixel, which keeps the mark the same size on
        // screen at every zoom. At a scale of 0.5 the half square of 8 pixels becomes 4 canonical
        // units.
        const double sx = scale_.x, sy = scale_.y;
        const OfxPointD square[4] = {{at.x - kSquare * sx, at.y - kSquare * sy},
                                     {at.x + kSquare * sx, at.y - kSquare * sy},
                                     {at.x + kSquare * sx, at.y + kSquare * sy},
                                     {at.x - kSquare * sx, at.y + kSquare * sy}};
        lines(kOfxDrawPrimitiveLineLoop, square, 4);
        const OfxPointD plus[4] = {{at.x - kCross * sx, at.y},
                                   {at.x + kCross * sx, at.y},
                                   {at.x, at.y - kCross * sy},
                                   {at.x, at.y + kCross * sy}};
        lines(kOfxDrawPrimitiveLines, plus, 4);
        const OfxPointD labelAt{at.x + kCross * sx, at.y + kCross * sy};
        suite_.drawText(context_, label, &labelAt, kOfxDrawTextAlignmentLeft | kOfxDrawTextAlignmentBaseline);
    }

private:
    const OfxDrawSuiteV1& suite_;
    OfxDrawContextHandle context_;
    OfxPointD scale_;
};

OfxPointD toOfx(Point p) { return {p.x, p.y}; }

}  // namespace

MotionOverlayInteract::MotionOverlayInteract(OfxInteractHandle handle, OFX::ImageEffect* effect)
    : OFX::OverlayInteract(handle), effect(effect), plugin(dynamic_cast<KinovaPlugin*>(effect))
{
    // Another effect class makes the cast give null; the parameter pointers then stay null, and
    // draw() and penDown() return before any use of them.
    if (!plugin) return;
    startPosition = plugin->handles().startPosition;
    endPosition = plugin->handles().endPosition;
    // The marks move whenever one of these changes.
    addParamToSlaveTo(startPosition);
    addParamToSlaveTo(endPosition);
    // Preset and amplitude matter because they place a generated start, which has no position
    // parameter of its own.
    addParamToSlaveTo(plugin->handles().choiceParams.at(ids::preset));
    addParamToSlaveTo(plugin->handles().doubleParams.at(ids::amplitude));
    addParamToSlaveTo(plugin->handles().booleanParams.at(ids::customStart));
    addParamToSlaveTo(plugin->handles().pathControl1);
    addParamToSlaveTo(plugin->handles().pathControl2);
    addParamToSlaveTo(plugin->handles().booleanParams.at(ids::pathEnabled));
}

// An edit block still open would otherwise never be closed once the interact is gone.
MotionOverlayInteract::~MotionOverlayInteract() { endDrag(); }

bool MotionOverlayInteract::draw(const OFX::DrawArgs& args)
{
    const OfxDrawSuiteV1* suite = OFX::getDrawSuite();
    if (!suite || !args.drawContext || !plugin) return false;
    const Plan plan = plugin->planAt(plugin->creativeAt(args.time), args.time);
    const kinova::Controls& e = plan.controls;
    const ProjectFrame frame = projectFrame(*effect);
    const auto at = [&](Point n) { return canonicalPoint(n, frame); };
    Pen pen(*suite, args.drawContext, args.pixelScale);

    if (e.pathEnabled) {
        pen.style(kViolet, kPathWidth);
        // Read as two separate segments, START to the first handle and END to the second, so the
        // order of the points matters.
        const OfxPointD handleLines[4] = {toOfx(at(e.startPoint)), toOfx(at(e.curveHandle1)), toOfx(at(e.endPoint)),
                                          toOfx(at(e.curveHandle2))};
        pen.lines(kOfxDrawPrimitiveLines, handleLines, 4);
        const kinova::MotionPath path(e);
        OfxPointD strip[kPathSamples + 1];
        // The bound is inclusive so that the strip reaches both ends: i = 0 samples 0, i = 32
        // samples 0.5 and i = 64 samples 1. The cast prevents an integer division, which would
        // give 0 for every i below 64.
        for (int i = 0; i <= kPathSamples; ++i) {
            const kinova::PathSample s = path.sample(static_cast<double>(i) / kPathSamples);
            strip[i] = toOfx(at({s.x, s.y}));
        }
        pen.lines(kOfxDrawPrimitiveLineStrip, strip, kPathSamples + 1);
        pen.cross(at(e.curveHandle1), kViolet, "COURBE 1");
        pen.cross(at(e.curveHandle2), kViolet, "COURBE 2");
    }
    // Drawn last, so that START and END lie over the path and the handles.
    pen.cross(at(e.startPoint), kCyan, "START");
    pen.cross(at(e.endPoint), kOrange, "END");
    return true;
}

bool MotionOverlayInteract::penDown(const OFX::PenArgs& args)
{
    if (!plugin) return false;
    const Plan plan = plugin->planAt(plugin->creativeAt(args.time), args.time);
    dragTarget = markUnderPen({args.penPosition.x, args.penPosition.y}, {args.pixelScale.x, args.pixelScale.y},
                              plan.controls, projectFrame(*effect));
    // With no mark under the pen the event is declined and no edit block is opened.
    if (dragTarget == kNoMark) return false;
    // Comes before the edit block, so that what it writes stays out of the drag's undo step.
    plugin->settlePanel();
    plugin->beginEditBlock(kEditPathBlock);
    // Set only once the block is open: if the call above throws, endDrag() will not close a block
    // that was never opened.
    editBlockOpen = true;
    applyDrag(args.penPosition, args.time);
    return true;
}

bool MotionOverlayInteract::penMotion(const OFX::PenArgs& args)
{
    if (dragTarget == kNoMark) return false;
    applyDrag(args.penPosition, args.time);
    return true;
}

bool MotionOverlayInteract::penUp(const OFX::PenArgs& args)
{
    if (dragTarget == kNoMark) return false;
    // The last position is written before the block closes, so it belongs to the same undo step.
    applyDrag(args.penPosition, args.time);
    endDrag();
    return true;
}

void MotionOverlayInteract::loseFocus(const OFX::FocusArgs&) { endDrag(); }

void MotionOverlayInteract::applyDrag(OfxPointD pen, double time)
{
    const ProjectFrame frame = projectFrame(*effect);
    const Point offset = pixelOffset({pen.x, pen.y}, frame);
    switch (dragTarget) {
    case kEndMark: KinovaPlugin::setAt(endPosition, time, offset.x, offset.y); break;
    case kCurve1Mark:
    case kCurve2Mark: {
        // Resolved again on each event, since the stored value is relative to the START-END line.
        // With START at x = -300 and END at x = 300 pixels, the first handle's reference is x =
        // -100, so a pen at x = -50 stores 50.
        const Plan plan = plugin->planAt(plugin->creativeAt(time), time);
        const Point h = handleOffset(offset, plan.controls, static_cast<OverlayMark>(dragTarget), frame);
        KinovaPlugin::setAt(dragTarget == kCurve1Mark ? plugin->handles().pathControl1 : plugin->handles().pathControl2,
                            time, h.x, h.y);
        break;
    }
    case kStartMark: {
        // Controls and plan are read before any write below, so the capture sees the departure as
        // it was generated.
        const creative::Controls c = plugin->creativeAt(time);
        const Plan plan = plugin->planAt(c, time);
        {
            // Grabbing a generated departure first makes it the custom start, size and angle included.
            const UpdatingScope scope(plugin->updating);
            if (!isCustom(c)) plugin->captureStart(plan.controls, time);
            // Must follow the capture, which writes the generated position to the same parameter
            // and would otherwise undo the drag.
            KinovaPlugin::setAt(startPosition, time, offset.x, offset.y);
            KinovaPlugin::setAt(plugin->handles().booleanParams.at(ids::customStart), time, true);
        }
        // changedParam() returns early while updating is set, so the panel is refreshed here, once
        // the whole start pose is written.
        plugin->refreshUi(time);
        break;
    }
    default: break;
    }
    requestRedraw();
}

// May be called with no drag under way. It must not throw, because the destructor calls it too.
void MotionOverlayInteract::endDrag() noexcept
{
    dragTarget = kNoMark;
    if (!editBlockOpen) return;
    // Cleared before the host call, so a second call cannot close the block twice, even if this
    // close fails.
    editBlockOpen = false;
    try {
        plugin->endEditBlock();
    } catch (...) {
        // The host keeps what the drag wrote; a refused close changes nothing for the user.
    }
}

}  // namespace kinova
