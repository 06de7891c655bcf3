/*
 * Makes float RGBA pictures for a pixel rectangle, either painted in one colour or left
 * unspecified for a caller that overwrites them.
 */
#include "host/ImageBuffer.h"

#include <cstddef>

#include "host/HostError.h"

namespace kinova::host {

ImageBuffer ImageBuffer::unfilled(OfxRectI rect)
{
    // Equal edges pass and give an empty picture; a reversed edge would turn into a huge size in
    // the unsigned product below.
    if (rect.x2 < rect.x1 || rect.y2 < rect.y1) throw HostError("image bounds are reversed", kOfxStatErrValue);
    ImageBuffer image;
    image.bounds = rect;
    image.pixels.resize(4 * static_cast<std::size_t>(image.width()) * image.height());
    return image;
}

ImageBuffer::ImageBuffer(OfxRectI rect, float r, float g, float b, float a) : bounds(rect)
{
    if (rect.x2 < rect.x1 || rect.y2 < rect.y1) throw HostError("image bounds are reversed", kOfxStatErrValue);
    // A 2 by 3 rectangle gives n = 6 and 24 floats.
    const long n = static_cast<long>(width()) * height();
    pixels.resize(4 * n);
    for (long i = 0; i < n; ++i) {
        pixels[4 * i] = r;
        pixels[4 * i + 1] = g;
        pixels[4 * i + 2] = b;
        pixels[4 * i + 3] = a;
    }
}

}  // namespace kinova::host
