#pragma once
// Size and angular frequency of the continuous movement that follows the arrival.

#include "engine/Controls.h"

namespace kinova {

// Loop amplitude in height units (the drift swings 30 % wider).
double loopAmplitude(const Controls& controls);

// Loop angular frequency (rad/s). The drift's stored frequency was divided by 0.55 when the
// plan was resolved; the factor 0.55 here cancels it, so the loop keeps the user's period.
double loopAngularFrequency(const Controls& controls);

}  // namespace kinova
