#pragma once
// The soft-body strain of one pose from its recent past, and the limits shared with the renderer.

#include "engine/Controls.h"
#include "engine/State.h"

namespace kinova {

// Progress from which the cartoon car may squash: the braking takes its last 5/42.
constexpr double kCartoonBrakeStart = 37.0 / 42.0;

// Sampling lag of the soft body (s): 0.045 at rebound 0, 0.08 from rebound 100 % on.
double softBodyLag(const Controls& controls);

// Writes the strain (and, for the cartoon car, the pivot) of pose from the poses one and two
// lags earlier. Does nothing when the deformation is off or its amount is not positive.
void applySoftBody(State& pose, const State& oneLagEarlier, const State& twoLagsEarlier, const Controls& controls);

// Longest strain the filters and the gel may leave (Rmax): 1.25 for the cartoon car, 0.9 otherwise.
double strainCap(const Controls& controls);

// s scaled down, if needed, to length cap.
Strain limitLength(Strain s, double cap);

// Weight of the deformation at a pose: smoothStep3 of the cartoon car's braking ramp, else 1.
// shift receives how much later the cartoon car reads its deformation (one lag), else 0.
double cartoonGate(const State& pose, const Controls& controls, double& shift);

// The strain of sample as seen from current: 0 when the sample departs and current does not.
inline Strain maskedStrain(const State& sample, const State& current)
{
    return (sample.departing && !current.departing) ? Strain{} : sample.strain;
}

}  // namespace kinova
