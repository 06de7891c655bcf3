/*
 * Holds the source image at the stop-motion cadence when the facts allow it, and otherwise passes
 * the output time through.
 */
#include "render/SourceTimeRule.h"

#include <algorithm>
#include <cmath>

#include "render/HeldFrame.h"

namespace kinova::render {

double chooseSourceTime(double time, const SourceTimeFacts& f)
{
    if (!f.stopMotion) return time;
    if (f.stopScope != kStopImageAndAnimation || !f.temporalAccess) return time;
    if (f.stopFps >= f.frameRate) return time;
    double s = heldFrame(time, f.range.min, f.range.max, f.frameRate, f.stopFps);
    // Infinite, NaN or reversed clip bounds are ignored, since std::clamp needs ordered ones.
    if (std::isfinite(f.sourceFirst) && std::isfinite(f.sourceLast) && f.sourceFirst <= f.sourceLast) {
        s = std::clamp(s, f.sourceFirst, f.sourceLast);
    }
    return s;
}

}  // namespace kinova::render
