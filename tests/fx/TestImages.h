/*
 * Builds width x height test images as flat float vectors, four floats a pixel and row after row,
 * from a ramp, a seeded generator or one constant colour. pixelAt uses the same layout to find a
 * pixel again.
 */
#pragma once
// Small self-identifying float RGBA images for the effect tests.

#include <cstdint>
#include <vector>

#include "RampImage.h"

namespace kinova::fx::testing {

// The self-identifying ramp shared by every test (RampImage.h).
using kinova::testing::kRampAlpha;
inline std::vector<float> rampImage(int width, int height) { return kinova::testing::rampPixels(width, height); }

// Deterministic pseudo-random premultiplied pixels in [0, 1].
inline std::vector<float> noiseImage(int width, int height, uint32_t seed = 12345u)
{
    std::vector<float> img(static_cast<size_t>(width) * height * 4);
    uint32_t state = seed;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the quotient stays
        // below 1.
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (size_t i = 0; i < img.size(); i += 4) {
        // Alpha is drawn first and scales the three colours, so none exceeds it.
        const float a = next();
        img[i] = next() * a;
        img[i + 1] = next() * a;
        img[i + 2] = next() * a;
        img[i + 3] = a;
    }
    return img;
}

inline std::vector<float> uniformImage(int width, int height, float r, float g, float b, float a)
{
    std::vector<float> img(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < img.size(); i += 4) {
        img[i] = r;
        img[i + 1] = g;
        img[i + 2] = b;
        img[i + 3] = a;
    }
    return img;
}

inline const float* pixelAt(const std::vector<float>& img, int width, int x, int y)
{
    return &img[(static_cast<size_t>(y) * width + x) * 4];
}

}  // namespace kinova::fx::testing
