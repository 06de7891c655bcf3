#pragma once
// The engine's entry point: the pose of the block at one frame.

#include "engine/Controls.h"
#include "engine/State.h"

namespace kinova {

// The pose at frame (in frames on the same time line as firstFrame and lastFrame). Pure: it
// keeps nothing between calls and allocates nothing.
State evaluate(double frame, double firstFrame, double lastFrame, double frameRate, const Controls& controls);

}  // namespace kinova
