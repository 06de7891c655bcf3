/*
 * Converts images between float RGBA and the formats a clip may use, one pixel at a time through
 * put and get, or by whole rows when the format is float RGBA already. New pixel data comes from
 * allocate, which fixes the layout and clears the padding but leaves the pixels for its caller to
 * write. Loops over rows go through suites::forRows as half-open ranges, and the work on a row
 * touches no other row of the destination.
 */
#include "host/Pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/HostError.h"
#include "host/suites/Suites.h"
#include "ofxImageEffect.h"

namespace kinova::host {

int componentCount(const std::string& c)
{
    if (c == kOfxImageComponentRGBA) return 4;
    if (c == kOfxImageComponentRGB) return 3;
    if (c == kOfxImageComponentAlpha) return 1;
    return 0;
}

int componentBytes(const std::string& d)
{
    if (d == kOfxBitDepthByte) return 1;
    if (d == kOfxBitDepthShort) return 2;
    if (d == kOfxBitDepthFloat) return 4;
    return 0;
}

namespace {

// Room for pixels every one of which the caller writes.
PixelData allocate(OfxRectI bounds, const std::string& depth, const std::string& components, int padding)
{
    const int n = componentCount(components), b = componentBytes(depth);
    if (!n || !b) throw HostError("the host renders no images of " + depth + " " + components, kOfxStatErrUnsupported);
    // Equal edges pass, so an empty image is valid and simply has no pixel bytes.
    if (bounds.x2 < bounds.x1 || bounds.y2 < bounds.y1) throw HostError("image bounds are reversed", kOfxStatErrValue);
    PixelData p;
    p.bounds = bounds;
    p.depth = depth;
    p.components = components;
    p.channels = n;
    p.channelBytes = b;
    p.pixelBytes = n * b;
    // A negative padding counts as none. An 8-bit RGB image 3 pixels wide with padding 4 has rows
    // of 3 * 3 + 4 = 13 bytes.
    p.rowBytes = (bounds.x2 - bounds.x1) * p.pixelBytes + std::max(padding, 0);
    // The pixels are written by the caller; the padding is zero here, as it would be in fresh memory
    // (the block may have held an earlier image).
    p.byteCount = static_cast<std::size_t>(p.rowBytes) * (bounds.y2 - bounds.y1);
    // Rounded up to whole floats: two rows of 13 bytes make 26, which take (26 + 3) / 4 = 7
    // floats, or 28 bytes. byteCount keeps the exact 26.
    p.storage.resize((p.byteCount + sizeof(float) - 1) / sizeof(float));
    const int rowPixels = (bounds.x2 - bounds.x1) * p.pixelBytes;
    if (p.rowBytes > rowPixels)
        for (int y = bounds.y1; y < bounds.y2; ++y) std::memset(p.row(y) + rowPixels, 0, p.rowBytes - rowPixels);
    return p;
}

// Writes one RGBA pixel in the pixel data's format.
void put(const PixelData& p, unsigned char* dst, const float rgba[4])
{
    const int n = p.channels;
    // With one channel the loop reads rgba[3]; with three it reads red, green and blue and drops
    // alpha.
    const int first = n == 1 ? 3 : 0;  // an alpha image keeps the alpha channel
    for (int c = 0; c < n; ++c) {
        const float v = rgba[first + c];
        // Integer depths clamp to 0..1 and round to nearest, so 0.5 becomes 127.5 and is stored as
        // 128 in 8 bits. Float values are stored as they are, outside 0..1 too.
        switch (p.channelBytes) {
        case 1: dst[c] = static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); break;
        case 2: {
            const auto s = static_cast<unsigned short>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f));
            // Copied by bytes because the address need not be aligned: an odd padding puts every
            // second row at an odd offset.
            std::memcpy(dst + 2 * c, &s, 2);
            break;
        }
        default: std::memcpy(dst + 4 * c, &v, 4); break;
        }
    }
}

// The reverse of put. Channels the format lacks keep the starting values of v, which is how RGB
// comes back with alpha 1.
void get(const PixelData& p, const unsigned char* src, float rgba[4])
{
    const int n = p.channels;
    float v[4] = {0, 0, 0, 1};
    for (int c = 0; c < n; ++c) {
        float x = 0;
        switch (p.channelBytes) {
        case 1: x = src[c] / 255.0f; break;
        case 2: {
            unsigned short s;
            std::memcpy(&s, src + 2 * c, 2);
            x = s / 65535.0f;
            break;
        }
        default: std::memcpy(&x, src + 4 * c, 4); break;
        }
        v[n == 1 ? 3 : c] = x;
    }
    if (n == 1) v[0] = v[1] = v[2] = 0;
    std::memcpy(rgba, v, sizeof v);
}

}  // namespace

PixelData blankPixels(OfxRectI bounds, const std::string& depth, const std::string& components, int padding,
                      const float fill[4])
{
    PixelData p = allocate(bounds, depth, components, padding);
    fillPixels(p, fill);
    return p;
}

void fillPixels(PixelData& p, const float fill[4])
{
    const OfxRectI& bounds = p.bounds;
    const int width = bounds.x2 - bounds.x1, height = bounds.y2 - bounds.y1;
    // Without this an empty image would have its first pixel written outside its storage.
    if (width <= 0 || height <= 0) return;
    // One row made pixel by pixel, the others copied from it.
    unsigned char* first = p.row(bounds.y1);
    put(p, first, fill);
    for (int x = 1; x < width; ++x) std::memcpy(first + x * p.pixelBytes, first, p.pixelBytes);
    // Starts at the second row, the first being the source of the copies; an image of one row
    // gives an empty range.
    suites::forRows(bounds.y1 + 1, bounds.y2, [&](int a, int b) {
        for (int y = a; y < b; ++y) std::memcpy(p.row(y), first, static_cast<std::size_t>(width) * p.pixelBytes);
    });
}

PixelData toPixels(const ImageBuffer& image, const std::string& depth, const std::string& components, int padding)
{
    PixelData p = allocate(image.bounds, depth, components, padding);
    // The rows below are read from the buffer by the bounds alone, so a buffer with fewer floats
    // than four per pixel would be read past its end.
    if (image.pixels.size() != 4u * image.width() * image.height())
        throw HostError("image buffer holds " + std::to_string(image.pixels.size()) + " floats for " +
                            std::to_string(image.width()) + " x " + std::to_string(image.height()) + " pixels",
                        kOfxStatErrValue);
    const bool floatRgba = p.channels == 4 && p.channelBytes == 4;
    suites::forRows(image.bounds.y1, image.bounds.y2, [&](int a, int b) {
        for (int y = a; y < b; ++y) {
            unsigned char* row = p.row(y);
            if (floatRgba && image.width() > 0) {
                // 16 bytes are the four floats of one pixel. The padding stays out of the copy, as
                // allocate has cleared it already.
                std::memcpy(row, image.at(image.bounds.x1, y), 16u * image.width());
                continue;
            }
            for (int x = image.bounds.x1; x < image.bounds.x2; ++x)
                put(p, row + (x - image.bounds.x1) * p.pixelBytes, image.at(x, y));
        }
    });
    return p;
}

void readPixel(const PixelData& p, int x, int y, float rgba[4])
{
    get(p, p.row(y) + static_cast<long>(x - p.bounds.x1) * p.pixelBytes, rgba);
}

void roundToFormat(ImageBuffer& image, const std::string& depth, const std::string& components)
{
    const int n = componentCount(components), b = componentBytes(depth);
    if (!n || !b) throw HostError("the host renders no images of " + depth + " " + components, kOfxStatErrUnsupported);
    // Float RGBA stores every value exactly, so a round trip would change nothing.
    if (n == 4 && b == 4) return;
    // One pixel's worth of storage in the format, written and read back.
    PixelData one;
    // put and get read just the channel count and channel size, so this pixel data needs neither
    // bounds nor storage.
    one.channels = n;
    one.channelBytes = b;
    one.pixelBytes = n * b;
    suites::forRows(image.bounds.y1, image.bounds.y2, [&](int a, int e) {
        // Large enough for four channels of four bytes.
        unsigned char stored[16];
        for (int y = a; y < e; ++y)
            for (int x = image.bounds.x1; x < image.bounds.x2; ++x) {
                float* px = image.at(x, y);
                // For example, 0.5 in 8 bits is stored as 128 and read back as 128 / 255, about
                // 0.502. In an alpha format the colour comes back as 0.
                put(one, stored, px);
                get(one, stored, px);
            }
    });
}

ImageBuffer toImageBuffer(const PixelData& p)
{
    ImageBuffer image = ImageBuffer::unfilled(p.bounds);
    const bool floatRgba = p.channels == 4 && p.channelBytes == 4;
    suites::forRows(p.bounds.y1, p.bounds.y2, [&](int a, int b) {
        for (int y = a; y < b; ++y) {
            const unsigned char* row = p.row(y);
            if (floatRgba && image.width() > 0) {
                std::memcpy(image.at(p.bounds.x1, y), row, 16u * image.width());
                continue;
            }
            for (int x = p.bounds.x1; x < p.bounds.x2; ++x)
                get(p, row + (x - p.bounds.x1) * p.pixelBytes, image.at(x, y));
        }
    });
    return image;
}

ImageBuffer takeImageBuffer(PixelData&& p)
{
    const bool floatRgba = p.channels == 4 && p.channelBytes == 4;
    // An ImageBuffer has its rows directly one after another, so the memory can be handed over
    // only when a row is exactly 16 bytes per pixel: 1600 for a width of 100. Otherwise the pixels
    // are copied and p keeps its own.
    if (!floatRgba || p.rowBytes != (p.bounds.x2 - p.bounds.x1) * 16) return toImageBuffer(p);
    ImageBuffer image;
    image.bounds = p.bounds;
    image.pixels = std::move(p.storage);
    // Clearing after the move makes the emptiness certain, and byteCount is brought in line with
    // it. The bounds and format of p stay as they were.
    p.storage.clear();
    p.byteCount = 0;
    return image;
}

}  // namespace kinova::host
