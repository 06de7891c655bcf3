#pragma once
// A float RGBA picture as the host API passes it in and out: four floats per pixel, rows from
// the bottom (bounds.y1) up, as OFX lays images out. Colours are premultiplied by alpha.

#include <vector>

#include "ofxCore.h"

namespace kinova::host {

struct ImageBuffer {
    OfxRectI bounds{0, 0, 0, 0};
    std::vector<float> pixels;

    ImageBuffer() = default;
    explicit ImageBuffer(OfxRectI rect, float r = 0, float g = 0, float b = 0, float a = 0);

    int width() const { return bounds.x2 - bounds.x1; }
    int height() const { return bounds.y2 - bounds.y1; }
    bool empty() const { return width() <= 0 || height() <= 0; }
    bool contains(int x, int y) const { return x >= bounds.x1 && x < bounds.x2 && y >= bounds.y1 && y < bounds.y2; }
    // The pixel at absolute coordinates (x, y); it must lie inside the bounds.
    float* at(int x, int y) {
        return pixels.data() + 4 * ((static_cast<long>(y) - bounds.y1) * width() + (x - bounds.x1));
    }
    const float* at(int x, int y) const {
        return pixels.data() + 4 * ((static_cast<long>(y) - bounds.y1) * width() + (x - bounds.x1));
    }
};

}  // namespace kinova::host
