#pragma once
// Strength and centre of the motion-driven radial blur and chromatic aberration at one frame.

namespace kinova::fx {

struct Physical {
    float centerX = 0.5f;  // centre in normalised image coordinates, 0..1 across width and height
    float centerY = 0.5f;
    float radial = 0.0f;     // radial blur strength, 0 when off
    float chromatic = 0.0f;  // channel separation strength, 0 when off
};

}  // namespace kinova::fx
