#include "engine/creative/CreativeEvaluate.h"

#include "engine/Evaluate.h"
#include "engine/creative/Resolve.h"

namespace kinova::creative {

kinova::State evaluate(double time, double clipDuration, double frameRate, double width, double height,
                       const Controls& controls)
{
    const Plan plan = resolve(controls, clipDuration, frameRate, width, height);
    return kinova::evaluate(time * frameRate, 0.0, clipDuration * frameRate, frameRate, plan.controls);
}

}  // namespace kinova::creative
