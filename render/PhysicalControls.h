#pragma once
// The controls of the motion-driven radial blur and chromatic aberration, read at one frame.

#include <cstdint>

namespace kinova::render {

// Each field named after the parameter it is read from.
struct PhysicalControls {
    bool radialBlur = false;
    double radialAmount = 50.0;  // percent
    bool chromaticAberration = false;
    double chromaticAmount = 35.0;  // percent
    int32_t physicalReaction = 0;   // 0 squash, 1 speed, 2 both
    double physicalRecovery = 0.12;  // seconds
};

}  // namespace kinova::render
