/*
 * Builds the timing one evaluation runs on from the clip and the resolved controls, in one pass
 * without stored state.
 */
#include "engine/Timing.h"

#include <algorithm>

#include "engine/Enumerations.h"

namespace kinova {

MotionTiming timing(double clipDuration, double frameRate, const Controls& controls)
{
    const double frame = 1.0 / std::max(frameRate, 1.0);
    MotionTiming t;
    t.duration = std::max(clipDuration, frame);
    t.approach =
        (!controls.manual && controls.approachKind > kLastPlainApproach) ? controls.approachKind : kApproachNone;
    t.delay = std::max(controls.delay, 0.0);
    t.margin = std::max(controls.margin, 0.0);
    t.arrival = std::max(controls.arrival, 0.001);
    // Reads t.approach, so it must follow that assignment; without an approach the settle is
    // dropped.
    t.settle = (t.approach != 0 && controls.settle > 0.0) ? controls.settle : 0.0;
    t.peakTime = controls.peakTime;
    return t;
}

}  // namespace kinova
