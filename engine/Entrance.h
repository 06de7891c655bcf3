#pragma once
// The entrance from the start pose to END, with the optional anticipation recoil.

#include "engine/Controls.h"
#include "engine/MotionTiming.h"
#include "engine/State.h"

namespace kinova {

// The pose at START (position, scale, angle; other fields 0).
State startPose(const Controls& controls);

// The entrance without recoil at t seconds from its start.
State baseEntrance(double t, const MotionTiming& timing, const Controls& controls);

// Length of the anticipation recoil (s), or 0 when no recoil runs: at most 35 % of the arrival.
double recoilDuration(const MotionTiming& timing, const Controls& controls);

// The entrance at t seconds from its start, recoil included.
State entrance(double t, const MotionTiming& timing, const Controls& controls);

}  // namespace kinova
