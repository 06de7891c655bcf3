#pragma once
// Read-only view of a float RGBA image with pixel bounds and a row stride, contiguous or host-owned.

#include <cstddef>

namespace kinova::fx {

// `origin` addresses the pixel (x1, y1); rows follow each other `rowStride` floats apart, which may
// be negative for images stored top down. Pixel (x, y) with x1 <= x < x2, y1 <= y < y2 lives at
// origin + (y - y1) * rowStride + (x - x1) * 4.
struct ImageView {
    const float* origin = nullptr;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    std::ptrdiff_t rowStride = 0;

    const float* pixel(int x, int y) const
    {
        return origin + static_cast<std::ptrdiff_t>(y - y1) * rowStride + static_cast<std::ptrdiff_t>(x - x1) * 4;
    }
};

// A width x height buffer stored row after row with no gap, bounds starting at (0, 0).
inline ImageView contiguousView(const float* pixels, int width, int height)
{
    return ImageView{pixels, 0, 0, width, height, static_cast<std::ptrdiff_t>(width) * 4};
}

// Host images give their row length in bytes; float pixels keep it a multiple of four.
inline ImageView hostView(const void* data, int x1, int y1, int x2, int y2, std::ptrdiff_t rowBytes)
{
    return ImageView{
        static_cast<const float*>(data), x1, y1, x2, y2, rowBytes / static_cast<std::ptrdiff_t>(sizeof(float))};
}

}  // namespace kinova::fx
