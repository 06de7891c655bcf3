/*
 * Gathers the frame size, the reduced size and the glow settings into one flat block of four-byte
 * fields, so that the stages read plain numbers instead of the settings object. The static
 * assertions tie the struct to fixed byte offsets and stop the build when a field moves. The
 * filling function takes the reduced size and sigma from the size calculation and converts the
 * rest from the settings, turning switches into 0 or 1.
 */
#pragma once
// Parameter block shared by the three glow kernels (112 bytes, GPU layout), and how it is filled.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "fx/Glow.h"
#include "fx/GlowSizes.h"

namespace kinova::fx {

// Declaration order is the memory layout: twelve integers fill bytes 0 to 47, sixteen floats bytes
// 48 to 111. A field inserted or moved shifts those after it, so the offsets asserted below must
// change along with any GPU-side declaration.
struct GlowUniforms {
    int32_t width = 0;
    int32_t height = 0;
    int32_t smallWidth = 0;
    int32_t smallHeight = 0;
    int32_t channel = 0;
    int32_t only = 0;
    int32_t tint = 0;
    int32_t tintMode = 0;
    int32_t glowMode = 0;
    int32_t compositeMode = 0;
    int32_t processAlpha = 0;
    // Fills the twelfth integer slot, so the floats start at 48, a multiple of 16.
    int32_t pad = 0;
    float low = 0.0f;
    float high = 0.0f;
    float exposure = 0.0f;
    float sigma = 0.0f;
    float softness = 0.0f;
    float saturation = 0.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float gain = 0.0f;
    float opacity = 0.0f;
    float processRed = 0.0f;
    float processGreen = 0.0f;
    float processBlue = 0.0f;
    // These two carry the block from 104 to 112 bytes, seven whole groups of 16.
    float pad1 = 0.0f;
    float pad2 = 0.0f;
};

static_assert(std::is_standard_layout<GlowUniforms>::value && std::is_trivially_copyable<GlowUniforms>::value,
              "GlowUniforms is copied byte for byte into GPU memory");
static_assert(sizeof(GlowUniforms) == 112, "GlowUniforms is 28 four-byte fields");
// The size check can't notice two fields trading places, since the total stays 112; the offsets
// do.
static_assert(offsetof(GlowUniforms, height) == 4 && offsetof(GlowUniforms, smallWidth) == 8 &&
                  offsetof(GlowUniforms, smallHeight) == 12 && offsetof(GlowUniforms, channel) == 16 &&
                  offsetof(GlowUniforms, only) == 20 && offsetof(GlowUniforms, tint) == 24 &&
                  offsetof(GlowUniforms, tintMode) == 28 && offsetof(GlowUniforms, glowMode) == 32 &&
                  offsetof(GlowUniforms, compositeMode) == 36 && offsetof(GlowUniforms, processAlpha) == 40 &&
                  offsetof(GlowUniforms, pad) == 44,
              "GlowUniforms integer layout");
static_assert(offsetof(GlowUniforms, low) == 48 && offsetof(GlowUniforms, high) == 52 &&
                  offsetof(GlowUniforms, exposure) == 56 && offsetof(GlowUniforms, sigma) == 60 &&
                  offsetof(GlowUniforms, softness) == 64 && offsetof(GlowUniforms, saturation) == 68 &&
                  offsetof(GlowUniforms, red) == 72 && offsetof(GlowUniforms, green) == 76 &&
                  offsetof(GlowUniforms, blue) == 80 && offsetof(GlowUniforms, gain) == 84 &&
                  offsetof(GlowUniforms, opacity) == 88 && offsetof(GlowUniforms, processRed) == 92 &&
                  offsetof(GlowUniforms, processGreen) == 96 && offsetof(GlowUniforms, processBlue) == 100 &&
                  offsetof(GlowUniforms, pad1) == 104 && offsetof(GlowUniforms, pad2) == 108,
              "GlowUniforms float layout");

inline GlowUniforms glowUniforms(int width, int height, const Glow& g)
{
    // One call yields both the reduced size and sigma, so the blur width always belongs to the
    // image size stored beside it.
    const GlowSizes sizes = glowSizes(width, height, g.glowRadius);
    // The padding is never assigned below and keeps its zero defaults.
    GlowUniforms u;
    u.width = width;
    u.height = height;
    u.smallWidth = sizes.smallWidth;
    u.smallHeight = sizes.smallHeight;
    u.channel = g.glowChannel;
    u.only = g.glowOnly ? 1 : 0;
    u.tint = g.glowTint ? 1 : 0;
    u.tintMode = g.glowTintMode;
    u.glowMode = g.glowMode;
    u.compositeMode = g.glowComposite;
    u.processAlpha = g.glowProcessA ? 1 : 0;
    u.low = static_cast<float>(g.glowLow);
    u.high = static_cast<float>(g.glowHigh);
    u.exposure = static_cast<float>(g.glowExposure);
    u.sigma = sizes.sigma;
    u.softness = static_cast<float>(g.glowSoftness);
    u.saturation = static_cast<float>(g.glowSaturation);
    u.red = static_cast<float>(g.glowRed);
    u.green = static_cast<float>(g.glowGreen);
    u.blue = static_cast<float>(g.glowBlue);
    u.gain = static_cast<float>(g.glowGain);
    u.opacity = static_cast<float>(g.glowOpacity);
    // Colour switches become floats, unlike the integer alpha switch above.
    u.processRed = g.glowProcessR ? 1.0f : 0.0f;
    u.processGreen = g.glowProcessG ? 1.0f : 0.0f;
    u.processBlue = g.glowProcessB ? 1.0f : 0.0f;
    return u;
}

}  // namespace kinova::fx
