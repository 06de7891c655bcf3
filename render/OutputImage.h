#pragma once
// Writable view of the float RGBA output image: pixel bounds and a row stride in floats.

#include <cstddef>

namespace kinova::render {

// `origin` addresses the pixel (x1, y1); rows are `rowStride` floats apart (negative when stored top down).
struct OutputImage {
    float* origin = nullptr;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    std::ptrdiff_t rowStride = 0;

    float* pixel(int x, int y) const
    {
        return origin + static_cast<std::ptrdiff_t>(y - y1) * rowStride + static_cast<std::ptrdiff_t>(x - x1) * 4;
    }
    int width() const { return x2 - x1; }
    int height() const { return y2 - y1; }
};

// A window of pixels: columns [x1, x2), rows [y1, y2).
struct PixelWindow {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

}  // namespace kinova::render
