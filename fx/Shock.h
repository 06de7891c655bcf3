#pragma once
// The shockwave controls of one frame, each field read from the parameter of the same name.

#include <cstdint>
#include <type_traits>

#include "engine/Enumerations.h"

namespace kinova::fx {

struct Shock {
    bool shockEnabled = false;
    int32_t shockTarget = kShockWholeImage;
    double shockDuration = 2.2;
    double shockForce = 100.0;
    double shockWave = 100.0;
    double shockSpeed = 1.0;
    double shockCamera = 55.0;
    double shockTremor = 30.0;
    double shockX = 0.0;
    double shockY = 0.0;
    double shockWaveDuration = 0.0;
    double shockTail = 0.0;
};

static_assert(std::is_trivially_copyable<Shock>::value && std::is_standard_layout<Shock>::value,
              "Shock travels by value inside the render settings");

}  // namespace kinova::fx
