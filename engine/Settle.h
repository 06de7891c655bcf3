#pragma once
// The automatic settle duration and the moment the continuous movement takes over.

#include "engine/Controls.h"
#include "engine/MotionTiming.h"

namespace kinova {

// Automatic settle duration in seconds: 0 when no spring applies, else within [0.08, 12].
double recommendedSettle(const Controls& controls);

// Time from the start of the entrance at which the continuous movement takes over: when the
// rebound has shrunk to twice the loop amplitude, within the bounds of the settle.
double liveHandoff(const MotionTiming& timing, const Controls& controls);

}  // namespace kinova
