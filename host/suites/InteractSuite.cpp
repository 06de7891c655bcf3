// The interact suite and the draw suite of OFX 1.5, over the host's overlay and its
// recording draw context.

#include "host/DrawRecording.h"
#include "host/Overlay.h"
#include "host/suites/Suites.h"

namespace kinova::host::suites {
namespace {

// Like interactRedraw, this only passes a request to the overlay; no drawing happens inside the
// call.
OfxStatus interactSwapBuffers(OfxInteractHandle interactInstance)
{
    Overlay* o = Overlay::fromHandle(interactInstance).overlay;
    if (!o) return kOfxStatErrBadHandle;
    o->requestSwap();
    return kOfxStatOK;
}

OfxStatus interactRedraw(OfxInteractHandle interactInstance)
{
    Overlay* o = Overlay::fromHandle(interactInstance).overlay;
    if (!o) return kOfxStatErrBadHandle;
    o->requestRedraw();
    return kOfxStatOK;
}

OfxStatus interactGetPropertySet(OfxInteractHandle interactInstance, OfxPropertySetHandle* property)
{
    const Overlay::Target t = Overlay::fromHandle(interactInstance);
    // This call needs the target's property set, not its overlay, so that is the part it tests.
    if (!t.props) return kOfxStatErrBadHandle;
    if (!property) return kOfxStatErrValue;
    *property = t.props->handle();
    return kOfxStatOK;
}

// The context serves only to validate the call. The colour comes from the host's standard palette,
// and nothing is added to the recording.
OfxStatus getColour(OfxDrawContextHandle context, OfxStandardColour std_colour, OfxRGBAColourF* colour)
{
    if (!DrawRecording::fromHandle(context)) return kOfxStatErrBadHandle;
    // The enum comes from a C caller and may hold any integer. The test relies on background and
    // text being the first and last values in the OFX header; a colour added after text would need
    // it widened.
    if (!colour || std_colour < kOfxStandardColourOverlayBackground || std_colour > kOfxStandardColourOverlayText)
        return kOfxStatErrValue;
    *colour = standardColour(std_colour);
    return kOfxStatOK;
}

OfxStatus setColour(OfxDrawContextHandle context, const OfxRGBAColourF* colour)
{
    DrawRecording* d = DrawRecording::fromHandle(context);
    if (!d) return kOfxStatErrBadHandle;
    if (!colour) return kOfxStatErrValue;
    d->setColour(*colour);
    return kOfxStatOK;
}

OfxStatus setLineWidth(OfxDrawContextHandle context, float width)
{
    DrawRecording* d = DrawRecording::fromHandle(context);
    if (!d) return kOfxStatErrBadHandle;
    // Written as a negation so that NaN, which fails every comparison, is refused along with
    // negative widths. Zero is accepted.
    if (!(width >= 0)) return kOfxStatErrValue;
    d->setLineWidth(width);
    return kOfxStatOK;
}

OfxStatus setLineStipple(OfxDrawContextHandle context, OfxDrawLineStipplePattern pattern)
{
    DrawRecording* d = DrawRecording::fromHandle(context);
    if (!d) return kOfxStatErrBadHandle;
    if (pattern < kOfxDrawLineStipplePatternSolid || pattern > kOfxDrawLineStipplePatternDotDash)
        return kOfxStatErrValue;
    d->setStipple(pattern);
    return kOfxStatOK;
}

OfxStatus draw(OfxDrawContextHandle context, OfxDrawPrimitive primitive, const OfxPointD* points, int point_count)
{
    DrawRecording* d = DrawRecording::fromHandle(context);
    if (!d) return kOfxStatErrBadHandle;
    // A null points array is allowed when the count is 0. Whether the count suits the primitive is
    // not judged here; it goes to the recording as given.
    if (primitive < kOfxDrawPrimitiveLines || primitive > kOfxDrawPrimitiveEllipse || point_count < 0 ||
        (point_count > 0 && !points))
        return kOfxStatErrValue;
    d->draw(primitive, points, point_count);
    return kOfxStatOK;
}

OfxStatus drawText(OfxDrawContextHandle context, const char* text, const OfxPointD* pos, int alignment)
{
    DrawRecording* d = DrawRecording::fromHandle(context);
    if (!d) return kOfxStatErrBadHandle;
    if (!text || !pos) return kOfxStatErrValue;
    // The alignment is handed on unchecked, unlike the enums above.
    d->drawText(text, *pos, alignment);
    return kOfxStatOK;
}

const OfxInteractSuiteV1 interactTable = {interactSwapBuffers, interactRedraw, interactGetPropertySet};
const OfxDrawSuiteV1 drawTable = {getColour, setColour, setLineWidth, setLineStipple, draw, drawText};

}  // namespace

const OfxInteractSuiteV1* interact() { return &interactTable; }
// Shares its name with the drawing function above; the parameter lists tell them apart, and in the
// table the member's pointer type selects the right one.
const OfxDrawSuiteV1* draw() { return &drawTable; }

}  // namespace kinova::host::suites
