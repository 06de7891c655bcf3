#pragma once
// One tap's shockwave sample in the layout the GPU kernel reads (80 bytes), and the result of a warp.

#include <cstddef>
#include <type_traits>

namespace kinova::fx {

// Radii, widths and shakes are in image heights, x scaled by `aspect`. All zero means inactive.
struct ShockTap {
    float centerX = 0.0f;  // impact centre, normalised, in the space the warp applies to
    float centerY = 0.0f;
    float front = 0.0f;  // packet 1: radius of its ring and amplitude
    float wave = 0.0f;
    float shakeX = 0.0f;  // camera shake translation
    float shakeY = 0.0f;
    float zoom = 0.0f;         // camera zoom factor, 1 is none
    float rotation = 0.0f;     // camera roll in radians
    float aspect = 0.0f;       // project width / height
    float sourceSpace = 0.0f;  // 1: warp source coordinates (text or object), 0: output coordinates
    float width = 0.0f;        // width of packet 1; the replicas use fractions of it
    float active = 0.0f;       // 1 when anything moves
    float front2 = 0.0f;
    float wave2 = 0.0f;
    float front3 = 0.0f;
    float wave3 = 0.0f;
    float front4 = 0.0f;
    float wave4 = 0.0f;
    float front5 = 0.0f;
    float wave5 = 0.0f;
};

struct ShockPoint {
    float x = 0.0f;
    float y = 0.0f;
};

static_assert(std::is_standard_layout<ShockTap>::value && std::is_trivially_copyable<ShockTap>::value,
              "ShockTap is copied byte for byte into GPU memory");
static_assert(sizeof(ShockTap) == 80, "ShockTap is twenty packed floats");
static_assert(offsetof(ShockTap, centerX) == 0 && offsetof(ShockTap, centerY) == 4, "ShockTap layout");
static_assert(offsetof(ShockTap, front) == 8 && offsetof(ShockTap, wave) == 12, "ShockTap layout");
static_assert(offsetof(ShockTap, shakeX) == 16 && offsetof(ShockTap, shakeY) == 20, "ShockTap layout");
static_assert(offsetof(ShockTap, zoom) == 24 && offsetof(ShockTap, rotation) == 28, "ShockTap layout");
static_assert(offsetof(ShockTap, aspect) == 32 && offsetof(ShockTap, sourceSpace) == 36, "ShockTap layout");
static_assert(offsetof(ShockTap, width) == 40 && offsetof(ShockTap, active) == 44, "ShockTap layout");
static_assert(offsetof(ShockTap, front2) == 48 && offsetof(ShockTap, wave2) == 52, "ShockTap layout");
static_assert(offsetof(ShockTap, front3) == 56 && offsetof(ShockTap, wave3) == 60, "ShockTap layout");
static_assert(offsetof(ShockTap, front4) == 64 && offsetof(ShockTap, wave4) == 68, "ShockTap layout");
static_assert(offsetof(ShockTap, front5) == 72 && offsetof(ShockTap, wave5) == 76, "ShockTap layout");
static_assert(sizeof(ShockPoint) == 8 && offsetof(ShockPoint, y) == 4, "ShockPoint is two floats");

}  // namespace kinova::fx
