#pragma once
// The exit: tension, release toward the target pose and a seamless start from the prior motion.

#include "engine/RigidPose.h"
#include "engine/State.h"

namespace kinova {

// The exit pose at x seconds from the start of the clip, x at or after the exit start.
// Its strain is 0; the exit's own stretch is in exitStrain.
State exitPose(PoseContext& context, double x);

}  // namespace kinova
