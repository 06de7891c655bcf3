#pragma once
// One motion-blur tap's inverse transform, in the 32-byte layout the GPU kernel reads.

#include <array>
#include <cstddef>
#include <type_traits>

#include "render/RenderSettings.h"

namespace kinova::render {

// Takes an output point, normalised 0..1 across width and height, back to the source point that lands there.
struct RenderTap {
    float centerX = 0.0f;  // where the source centre lands in the output, normalised
    float centerY = 0.0f;
    float m00 = 0.0f;  // output offset from the centre to source offset, normalised
    float m01 = 0.0f;
    float m10 = 0.0f;
    float m11 = 0.0f;
    float opacity = 0.0f;  // weight of the tap's sample
    float padding = 0.0f;
};

static_assert(std::is_standard_layout<RenderTap>::value && std::is_trivially_copyable<RenderTap>::value,
              "RenderTap is copied byte for byte into GPU memory");
static_assert(sizeof(RenderTap) == 32, "RenderTap is eight packed floats");
static_assert(offsetof(RenderTap, centerX) == 0 && offsetof(RenderTap, centerY) == 4, "RenderTap layout");
static_assert(offsetof(RenderTap, m00) == 8 && offsetof(RenderTap, m01) == 12, "RenderTap layout");
static_assert(offsetof(RenderTap, m10) == 16 && offsetof(RenderTap, m11) == 20, "RenderTap layout");
static_assert(offsetof(RenderTap, opacity) == 24 && offsetof(RenderTap, padding) == 28, "RenderTap layout");

using RenderTaps = std::array<RenderTap, kMaxTaps>;

// The inverse transforms of the frame's taps for an output of width x height pixels; entries beyond the
// clamped tap count are all zero.
RenderTaps buildRenderTaps(const RenderSettings& settings, int width, int height);

}  // namespace kinova::render
