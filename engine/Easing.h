#pragma once
// Easing curves and the unified approach that carries the block from START to END.

namespace kinova {

// Easing curve c at x (x limited to [0, 1]): 0 at 0 and 1 at 1 for every curve.
double easeIn(int curve, double x);

// Approach progress at normalised time r (0 at 0, 1 at 1). endVelocity receives the
// derivative in r at r = 1 and, when given, endAcceleration the second derivative there;
// both feed the spring that takes over at the arrival.
double unifiedApproach(int kind, double r, int curve, int style, double weight, double blend, double& endVelocity,
                       double* endAcceleration = nullptr);

}  // namespace kinova
