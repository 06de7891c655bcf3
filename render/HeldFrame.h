#pragma once
// The stop-motion held frame: the frame a stepped animation shows at a frame time.

namespace kinova::render {

// Frame time t stepped down to `stopFps` images per second on a `fps` project, within the range
// [first, second]. The time is left as it is when the range is reversed or anything is not finite.
double heldFrame(double t, double first, double second, double fps, double stopFps);

}  // namespace kinova::render
