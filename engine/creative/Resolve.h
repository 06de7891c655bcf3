#pragma once
// Turns creative controls (panel units) plus the clip and frame into a plan the engine runs.

#include "engine/creative/Controls.h"
#include "engine/creative/Plan.h"

namespace kinova::creative {

// Never fails: a non-finite input takes its fallback and every value is limited, so the engine
// always receives a consistent record.
Plan resolve(const Controls& controls, double clipDuration, double frameRate, double width, double height);

}  // namespace kinova::creative
