#include "host/ImageBuffer.h"

#include <cmath>

#include "host/HostError.h"

namespace kinova::host {

ImageBuffer::ImageBuffer(OfxRectI rect, float r, float g, float b, float a) : bounds(rect) {
    if (rect.x2 < rect.x1 || rect.y2 < rect.y1) throw HostError("image bounds are reversed", kOfxStatErrValue);
    const long n = static_cast<long>(width()) * height();
    pixels.resize(4 * n);
    // Resizing made every channel 0 already: the copies of rendered frames start from there, and
    // painting a frame's worth of zeros again costs as much as copying it.
    const auto zero = [](float v) { return v == 0 && !std::signbit(v); };
    if (zero(r) && zero(g) && zero(b) && zero(a)) return;
    for (long i = 0; i < n; ++i) {
        pixels[4 * i] = r;
        pixels[4 * i + 1] = g;
        pixels[4 * i + 2] = b;
        pixels[4 * i + 3] = a;
    }
}

}  // namespace kinova::host
