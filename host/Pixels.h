#pragma once
// Pixel memory in a clip's own format (8-bit, 16-bit or float; RGBA, RGB or alpha, with
// optional padding at the end of each row), and the conversions to and from ImageBuffer.

#include <string>
#include <vector>

#include "host/ImageBuffer.h"
#include "ofxCore.h"

namespace kinova::host {

// 4, 3 or 1; 0 for components the host does not render.
int componentCount(const std::string& components);
// 1, 2 or 4; 0 for a depth the host does not render.
int componentBytes(const std::string& depth);

struct PixelData {
    OfxRectI bounds{0, 0, 0, 0};
    std::string depth;
    std::string components;
    int channels = 0;      // 4, 3 or 1
    int channelBytes = 0;  // 1, 2 or 4
    int pixelBytes = 0;
    int rowBytes = 0;
    // Rows and their padding, every byte written when made, held as floats so that float RGBA without
    // padding can become an ImageBuffer without a copy (takeImageBuffer).
    FloatPixels storage;
    std::size_t byteCount = 0;

    unsigned char* data() { return reinterpret_cast<unsigned char*>(storage.data()); }
    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(storage.data()); }
    unsigned char* row(int y) { return data() + static_cast<long>(y - bounds.y1) * rowBytes; }
    const unsigned char* row(int y) const { return data() + static_cast<long>(y - bounds.y1) * rowBytes; }
};

// Pixels of the given format filled with one colour; padding bytes follow each row.
PixelData blankPixels(OfxRectI bounds, const std::string& depth, const std::string& components, int padding,
                      const float fill[4]);
// Paints every pixel of existing pixel data with one colour (the padding is left as it is).
void fillPixels(PixelData& pixels, const float fill[4]);
PixelData toPixels(const ImageBuffer& image, const std::string& depth, const std::string& components, int padding);
// Back to float RGBA: RGB gets alpha 1, an alpha image black colour; integers scale to 0..1.
ImageBuffer toImageBuffer(const PixelData& pixels);
// toImageBuffer, taking the memory of float RGBA pixels without row padding instead of copying it (the
// pixel data is left empty then).
ImageBuffer takeImageBuffer(PixelData&& pixels);
// The pixel at absolute (x, y), inside the bounds, as toImageBuffer reads it.
void readPixel(const PixelData& pixels, int x, int y, float rgba[4]);
// Every pixel as it reads back once stored in that depth and those components: what toImageBuffer of
// toPixels gives, in place. Float RGBA keeps every value.
void roundToFormat(ImageBuffer& image, const std::string& depth, const std::string& components);

}  // namespace kinova::host
