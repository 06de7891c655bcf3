#pragma once
// The effective timing of one evaluation.

#include "engine/Controls.h"
#include "engine/MotionTiming.h"

namespace kinova {

// Delay and margin are taken as resolved: the plan already fitted them to the clip.
MotionTiming timing(double clipDuration, double frameRate, const Controls& controls);

}  // namespace kinova
