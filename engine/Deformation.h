#pragma once
// The soft-body step of an evaluation: cartoon gate, material response, smoothing, continuous gel.

#include "engine/RigidPose.h"
#include "engine/State.h"

namespace kinova {

// A soft sample: the rigid pose at x with the strain applySoftBody gives it from the poses
// one and two lags earlier.
State softSample(PoseContext& context, double x, double lag);

// The deformed pose at t seconds from the start of the clip (exit strain not yet added).
State deformedPose(PoseContext& context, double t);

// Adds to pose the gel's share of the strain it was last loaded with (continuous "Gelee").
void addContinuousGel(PoseContext& context, double t, State& pose);

}  // namespace kinova
