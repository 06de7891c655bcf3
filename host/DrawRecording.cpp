/*
 * Turns draw calls into a list of commands that can be inspected later. The current colour, line
 * width and stipple live in one state object; a setter changes it and also logs the change, while
 * a draw call copies it and adds its own points or text. A command can therefore be read alone,
 * without replaying the ones before it. The state carries on after the list is taken.
 */
#include "host/DrawRecording.h"

#include "host/Handles.h"

namespace kinova::host {

DrawRecording::DrawRecording() { handles::add(this, HandleKind::DrawContext); }

DrawRecording::~DrawRecording() { handles::remove(this, HandleKind::DrawContext); }

OfxDrawContextHandle DrawRecording::handle() const
{
    return reinterpret_cast<OfxDrawContextHandle>(const_cast<DrawRecording*>(this));
}

DrawRecording* DrawRecording::fromHandle(OfxDrawContextHandle handle)
{
    return handles::get<DrawRecording>(handle, HandleKind::DrawContext);
}

void DrawRecording::setColour(const OfxRGBAColourF& colour)
{
    // The state changes before it is copied, so the logged command already shows the new colour.
    // The other setters keep the same order.
    state_.colour = colour;
    DrawCommand c = state_;
    c.kind = DrawCommand::Kind::Colour;
    commands_.push_back(std::move(c));
}

void DrawRecording::setLineWidth(float width)
{
    state_.lineWidth = width;
    DrawCommand c = state_;
    c.kind = DrawCommand::Kind::LineWidth;
    commands_.push_back(std::move(c));
}

void DrawRecording::setStipple(OfxDrawLineStipplePattern pattern)
{
    state_.stipple = pattern;
    DrawCommand c = state_;
    c.kind = DrawCommand::Kind::Stipple;
    commands_.push_back(std::move(c));
}

void DrawRecording::draw(OfxDrawPrimitive primitive, const OfxPointD* points, int count)
{
    // Starts from the state so that colour, width and stipple come along; the state's own points
    // and text stay empty.
    DrawCommand c = state_;
    c.kind = DrawCommand::Kind::Primitive;
    c.primitive = primitive;
    // Copies the points, so the caller may reuse its array after the call. A count of 0 records a
    // primitive with no points.
    c.points.assign(points, points + count);
    commands_.push_back(std::move(c));
}

void DrawRecording::drawText(const char* text, const OfxPointD& position, int alignment)
{
    DrawCommand c = state_;
    c.kind = DrawCommand::Kind::Text;
    c.text = text;
    c.points = {position};
    c.alignment = alignment;
    commands_.push_back(std::move(c));
}

OfxRGBAColourF standardColour(OfxStandardColour colour)
{
    switch (colour) {
    case kOfxStandardColourOverlayBackground: return {0, 0, 0, 1};
    case kOfxStandardColourOverlayActive: return {1, 1, 0, 1};
    case kOfxStandardColourOverlaySelected: return {1, 0.5f, 0, 1};
    case kOfxStandardColourOverlayDeselected: return {0.7f, 0.7f, 0.7f, 1};
    case kOfxStandardColourOverlayMarqueeFG: return {1, 1, 1, 1};
    case kOfxStandardColourOverlayMarqueeBG: return {0, 0, 0, 0.5f};
    case kOfxStandardColourOverlayText: return {1, 1, 1, 1};
    }
    // Reached by a value outside the enumeration, which gets opaque white.
    return {1, 1, 1, 1};
}

}  // namespace kinova::host
