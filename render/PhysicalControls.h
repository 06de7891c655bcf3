#pragma once
// The controls of the motion-driven radial blur and chromatic aberration, read at one frame.

#include <cstdint>

#include "engine/Enumerations.h"

namespace kinova::render {

// Each field named after the parameter it is read from.
struct PhysicalControls {
    bool radialBlur = false;
    double radialAmount = 50.0;  // percent
    bool chromaticAberration = false;
    double chromaticAmount = 35.0;  // percent
    int32_t physicalReaction = kReactionSquash;
    double physicalRecovery = 0.12;  // seconds
};

}  // namespace kinova::render
