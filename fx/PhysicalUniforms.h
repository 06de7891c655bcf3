#pragma once
// Parameter block of the radial blur and chromatic aberration kernel (32 bytes, GPU layout).

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "fx/Physical.h"

namespace kinova::fx {

struct PhysicalUniforms {
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 1;  // 16 when the radial blur is on, else 1
    int32_t edgeMode = 0;
    float centerX = 0.5f;
    float centerY = 0.5f;
    float radial = 0.0f;
    float chromatic = 0.0f;
};

static_assert(std::is_standard_layout<PhysicalUniforms>::value && std::is_trivially_copyable<PhysicalUniforms>::value,
              "PhysicalUniforms is copied byte for byte into GPU memory");
static_assert(sizeof(PhysicalUniforms) == 32, "PhysicalUniforms is eight 4-byte fields");
static_assert(offsetof(PhysicalUniforms, width) == 0 && offsetof(PhysicalUniforms, height) == 4 &&
                  offsetof(PhysicalUniforms, samples) == 8 && offsetof(PhysicalUniforms, edgeMode) == 12 &&
                  offsetof(PhysicalUniforms, centerX) == 16 && offsetof(PhysicalUniforms, centerY) == 20 &&
                  offsetof(PhysicalUniforms, radial) == 24 && offsetof(PhysicalUniforms, chromatic) == 28,
              "PhysicalUniforms layout");

// Number of radial samples: the blur spreads over sixteen, the aberration alone needs one.
inline int32_t physicalSamples(const Physical& p) { return p.radial > 0.0f ? 16 : 1; }

inline PhysicalUniforms physicalUniforms(int width, int height, const Physical& p, int edgeMode)
{
    return PhysicalUniforms{width, height, physicalSamples(p), edgeMode, p.centerX, p.centerY, p.radial, p.chromatic};
}

}  // namespace kinova::fx
