#pragma once
// The self-identifying test picture: every pixel names itself, so a test can tell exactly which
// pixel, or which mix of pixels, landed where.

#include <cstddef>
#include <vector>

namespace kinova::testing {

// Pixel (x, y) of a width x height picture, stored row after row with no gap, holds
// r = 1 + x + 1000 y (the pixel), g = 1 + x (its column), b = 1 + y (its row), a = 0.75 (so alpha
// handling shows). No channel is zero: a read that lands on a pixel centre, up to coordinate
// rounding, gives the pixel's value exactly, and a read mixed with transparency shows in alpha.
inline constexpr float kRampAlpha = 0.75f;

inline std::vector<float> rampPixels(int width, int height)
{
    std::vector<float> img(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float* p = &img[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<float>(1 + x + 1000 * y);
            p[1] = static_cast<float>(1 + x);
            p[2] = static_cast<float>(1 + y);
            p[3] = kRampAlpha;
        }
    return img;
}

}  // namespace kinova::testing
