#pragma once
// The engine's entry point: the pose of the block at one frame.

#include "engine/Controls.h"
#include "engine/State.h"

namespace kinova {

// The frame rate the engine works at: the rate limited to [1, 1e6], and the 25 frames per second
// the plan falls back to when the rate is not a finite number. No host runs a million frames per
// second; the ceiling keeps times converted to frames finite.
double engineFrameRate(double frameRate);

// The pose at frame (in frames on the same time line as firstFrame and lastFrame). Pure: it
// keeps nothing between calls and allocates nothing.
State evaluate(double frame, double firstFrame, double lastFrame, double frameRate, const Controls& controls);

}  // namespace kinova
