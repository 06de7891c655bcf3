#include "engine/creative/CreativeEvaluate.h"

#include "engine/Evaluate.h"
#include "engine/creative/Resolve.h"

namespace kinova::creative {

kinova::State evaluate(double time, double clipDuration, double frameRate, double width, double height,
                       const Controls& controls)
{
    const Plan plan = resolve(controls, clipDuration, frameRate, width, height);
    // Seconds become frames at the rate the engine turns them back with, over the clip the plan
    // was laid out on (a clip that is not a number or lasts more than a day is the plan's).
    const double fps = kinova::engineFrameRate(frameRate);
    return kinova::evaluate(time * fps, 0.0, plan.clipDuration * fps, fps, plan.controls);
}

}  // namespace kinova::creative
