#pragma once
// The pose at a time straight from the creative controls: resolve, then evaluate.

#include "engine/State.h"
#include "engine/creative/Controls.h"

namespace kinova::creative {

// time and clipDuration in seconds from the first frame.
kinova::State evaluate(double time, double clipDuration, double frameRate, double width, double height,
                       const Controls& controls);

}  // namespace kinova::creative
