/*
 * Turns the loop controls into an amplitude and an angular frequency, limiting the raw values and
 * adjusting both for the drift.
 */
#include "engine/LoopShape.h"

#include <algorithm>

#include "engine/Enumerations.h"

namespace kinova {

double loopAmplitude(const Controls& controls)
{
    const double drift = controls.movement == kMovementDrift ? 1.3 : 1.0;
    return drift * std::clamp(controls.loopAmount, 0.0, 2.0) * 0.018;
}

double loopAngularFrequency(const Controls& controls)
{
    constexpr double kTwoPi = 6.28318530717958647692;
    const double f = controls.loopFrequency;
    // The floor of 0.02 Hz keeps the frequency above 0 for zero or negative input.
    double omega = f < 0.02 ? kTwoPi * 0.02 : kTwoPi * std::min(f, 4.0);
    if (controls.movement == kMovementDrift) omega *= 0.55;
    return omega;
}

}  // namespace kinova
