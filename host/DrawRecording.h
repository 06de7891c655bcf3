#pragma once
// A draw context that records what an overlay draws through the draw suite, so tests can
// check lines, loops, texts, colours and widths without a screen.

#include <string>
#include <vector>

#include "ofxCore.h"
#include "ofxDrawSuite.h"

namespace kinova::host {

struct DrawCommand {
    enum class Kind { Colour, LineWidth, Stipple, Primitive, Text };
    Kind kind = Kind::Primitive;
    // The state when the command was issued.
    OfxRGBAColourF colour{1, 1, 1, 1};
    float lineWidth = 1;
    OfxDrawLineStipplePattern stipple = kOfxDrawLineStipplePatternSolid;
    OfxDrawPrimitive primitive = kOfxDrawPrimitiveLines;  // for Primitive
    std::vector<OfxPointD> points;                        // for Primitive; one point for Text
    std::string text;                                     // for Text
    int alignment = 0;                                    // for Text
};

class DrawRecording {
public:
    DrawRecording();
    ~DrawRecording();
    DrawRecording(const DrawRecording&) = delete;
    DrawRecording& operator=(const DrawRecording&) = delete;

    OfxDrawContextHandle handle() const;
    static DrawRecording* fromHandle(OfxDrawContextHandle handle);

    const std::vector<DrawCommand>& commands() const { return commands_; }
    std::vector<DrawCommand> take() { return std::move(commands_); }

    // The draw suite's operations.
    void setColour(const OfxRGBAColourF& colour);
    void setLineWidth(float width);
    void setStipple(OfxDrawLineStipplePattern pattern);
    void draw(OfxDrawPrimitive primitive, const OfxPointD* points, int count);
    void drawText(const char* text, const OfxPointD& position, int alignment);

private:
    DrawCommand state_;
    std::vector<DrawCommand> commands_;
};

// The host's palette for getColour.
OfxRGBAColourF standardColour(OfxStandardColour colour);

}  // namespace kinova::host
