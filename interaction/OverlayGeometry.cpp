/*
 * Converts between normalised positions, canonical viewer points and pixel offsets from the
 * project centre, and finds the mark under a pen. A drag first uses markUnderPen to choose a mark,
 * then pixelOffset to get a parameter value, and handleOffset after that for a curve handle. The
 * functions keep no state.
 */
#include "interaction/OverlayGeometry.h"

#include <algorithm>

namespace kinova::creative {

namespace {

constexpr double kReachPixels = 14.0;

}  // namespace

kinova::Point canonicalPoint(kinova::Point n, const ProjectFrame& f)
{
    return {f.offset.x + n.x * f.extent.x, f.offset.y + n.y * f.extent.y};
}

kinova::Point pixelOffset(kinova::Point c, const ProjectFrame& f)
{
    // With offset 0, extent 1920 and size 1920, a point at 1440 gives (0.75 - 0.5) * 1920 = 480.
    return {f.extent.x > 0 ? ((c.x - f.offset.x) / f.extent.x - 0.5) * f.size.x : 0.0,
            f.extent.y > 0 ? ((c.y - f.offset.y) / f.extent.y - 0.5) * f.size.y : 0.0};
}

kinova::Point handleOffset(kinova::Point pixel, const kinova::Controls& e, OverlayMark handle, const ProjectFrame& f)
{
    const double share = handle == kCurve1Mark ? 1.0 / 3.0 : 2.0 / 3.0;
    const kinova::Point r{e.startPoint.x + (e.endPoint.x - e.startPoint.x) * share,
                          e.startPoint.y + (e.endPoint.y - e.startPoint.y) * share};
    // Subtracts the reference point's own pixel offset. With START at 0.2, END at 0.8 and a width
    // of 1000, handle 1 refers to 0.4, or -100 pixels, so a pen at 50 stores 150.
    return {pixel.x - f.size.x * (r.x - 0.5), pixel.y - f.size.y * (r.y - 0.5)};
}

OverlayMark markUnderPen(kinova::Point pen, kinova::Point scale, const kinova::Controls& e, const ProjectFrame& f)
{
    struct Candidate {
        OverlayMark mark;
        kinova::Point at;
    };
    // The handles come last so that a count of 2 leaves them out when the path is off.
    const std::array<Candidate, 4> candidates = {{{kStartMark, e.startPoint},
                                                  {kEndMark, e.endPoint},
                                                  {kCurve1Mark, e.curveHandle1},
                                                  {kCurve2Mark, e.curveHandle2}}};
    const int count = e.pathEnabled ? 4 : 2;
    // The floor avoids a division by zero when the scale is 0.
    const double rx = std::max(kReachPixels * scale.x, 1e-6), ry = std::max(kReachPixels * scale.y, 1e-6);
    OverlayMark best = kNoMark;
    double bestDistance = 0;
    for (int i = 0; i < count; ++i) {
        const kinova::Point at = canonicalPoint(candidates[i].at, f);
        const double dx = (pen.x - at.x) / rx, dy = (pen.y - at.y) / ry;
        // Squared distance in units of the reach, so 1.0 is exactly 14 screen pixels and still
        // counts as a hit.
        const double d = dx * dx + dy * dy;
        if (best == kNoMark || d < bestDistance) {
            best = candidates[i].mark;
            bestDistance = d;
        }
    }
    return bestDistance <= 1.0 ? best : kNoMark;
}

}  // namespace kinova::creative
