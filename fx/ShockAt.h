#pragma once
// The shockwave sample of one motion-blur tap: waves and camera hit at a time after the impact.

#include "fx/Shock.h"
#include "fx/ShockTap.h"

namespace kinova::fx {

// `time` and `impactTime` in seconds; (endX, endY) is where the block lands, in normalised output
// coordinates; the project size in pixels. Computed in double, each field rounded to float32.
// Before the impact, and once both the waves and the camera have died out, the record is all zero.
ShockTap shockAt(double time, double impactTime, double endX, double endY, int projectWidth, int projectHeight,
                 const Shock& shock);

}  // namespace kinova::fx
