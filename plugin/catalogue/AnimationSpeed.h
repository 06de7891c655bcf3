#pragma once
// The visible animation speed: the reciprocal view of the hidden arrival time, scaled by 0.5.

#include <algorithm>

namespace kinova::creative {

inline constexpr double kAnimationSpeedMin = 0.05;
inline constexpr double kAnimationSpeedMax = 10.0;

// Speed 0.05 is an arrival of 10 s, speed 10 one of 0.05 s; the arrival is held to that range first.
inline double animationSpeedForArrival(double arrival)
{
    return 0.5 / std::clamp(arrival, kAnimationSpeedMin, kAnimationSpeedMax);
}

// The inverse: the arrival a speed stands for, the speed held to the same range first.
inline double arrivalForAnimationSpeed(double speed)
{
    return 0.5 / std::clamp(speed, kAnimationSpeedMin, kAnimationSpeedMax);
}

}  // namespace kinova::creative
