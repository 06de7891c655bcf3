#pragma once
// Strength and centre of the motion-driven radial blur and chromatic aberration at one frame.

#include <cstddef>
#include <type_traits>

namespace kinova::fx {

struct Physical {
    float centerX = 0.5f;  // centre in normalised image coordinates, 0..1 across width and height
    float centerY = 0.5f;
    float radial = 0.0f;     // radial blur strength, 0 when off
    float chromatic = 0.0f;  // channel separation strength, 0 when off
};

static_assert(std::is_trivially_copyable<Physical>::value, "Physical travels by value inside the render settings");
static_assert(sizeof(Physical) == 16 && offsetof(Physical, centerY) == 4 && offsetof(Physical, radial) == 8 &&
                  offsetof(Physical, chromatic) == 12,
              "Physical is four packed floats");

}  // namespace kinova::fx
