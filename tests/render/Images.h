#pragma once
// Small float RGBA images for the render tests: self-identifying ramps and blocks on transparency.

#include <cstddef>
#include <vector>

#include "RampImage.h"
#include "fx/ImageView.h"
#include "render/OutputImage.h"

namespace kinova::render::test {

// A width x height image with bounds starting at (x1, y1), stored row after row.
struct Image {
    int x1 = 0, y1 = 0, width = 0, height = 0;
    std::vector<float> pixels;

    Image(int w, int h, int ox = 0, int oy = 0, float fill = 0.0f)
        : x1(ox), y1(oy), width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, fill)
    {
    }

    float* at(int x, int y) { return &pixels[(static_cast<size_t>(y - y1) * width + (x - x1)) * 4]; }
    const float* at(int x, int y) const { return &pixels[(static_cast<size_t>(y - y1) * width + (x - x1)) * 4]; }

    fx::ImageView view() const { return {pixels.data(), x1, y1, x1 + width, y1 + height, std::ptrdiff_t(width) * 4}; }
    OutputImage output() { return {pixels.data(), x1, y1, x1 + width, y1 + height, std::ptrdiff_t(width) * 4}; }
};

// The self-identifying ramp (RampImage.h) with bounds starting at (ox, oy); it names each pixel by
// its place in the image, counted from the first pixel.
inline Image rampImage(int w, int h, int ox = 0, int oy = 0)
{
    Image img(w, h, ox, oy);
    img.pixels = kinova::testing::rampPixels(w, h);
    return img;
}

// An opaque white rectangle of bw x bh pixels centred in a transparent w x h image.
inline Image blockImage(int w, int h, int bw, int bh)
{
    Image img(w, h);
    const int x0 = (w - bw) / 2, y0 = (h - bh) / 2;
    for (int y = y0; y < y0 + bh; ++y)
        for (int x = x0; x < x0 + bw; ++x) {
            float* p = img.at(x, y);
            p[0] = p[1] = p[2] = p[3] = 1.0f;
        }
    return img;
}

}  // namespace kinova::render::test
