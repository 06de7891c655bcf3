/*
 * Tests the timeline, then the clip, and falls back to a window at the frame itself, which needs
 * no test.
 */
#include "render/FrameRangeRule.h"

#include <algorithm>
#include <cmath>

namespace kinova::render {

FrameSpan chooseFrameRange(double time, const FrameRangeFacts& f)
{
    const double fps = f.frameRate;
    const double maxSpan = fps > 1.0 ? fps * 86400.0 : 86400.0;

    const double t1 = f.timelineFirst;
    const double t2 = f.timelineLast;
    if (std::isfinite(t1) && std::isfinite(t2) && t2 - t1 >= 0.0 && t2 - t1 <= maxSpan && time >= t1 - 1.0 &&
        time <= t2 + 1.0) {
        // A one-frame timeline 10..10 becomes 10..11.
        return {t1, t2 > t1 ? t2 : t1 + 1.0};
    }

    const double lo = f.clipFirst;
    const double d = f.effectDuration;
    if (std::isfinite(lo)) {
        // The last frame is inclusive: lo = 10 with d = 5 ends at 14. A duration of 1 or less
        // defers to clipLast.
        const double end = (std::isfinite(d) && d <= maxSpan && d > 1.0) ? lo + d - 1.0 : f.clipLast;
        if (std::isfinite(end) && end - lo >= 0.0 && end - lo <= maxSpan && time >= lo - 1.0 && time <= end + 1.0) {
            return {lo, end};
        }
    }

    return {time, time + std::max(fps, 1.0)};
}

}  // namespace kinova::render
