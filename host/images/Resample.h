#pragma once
// Area-averaging resize and fitting of pictures into a frame, for inputs and thumbnails.

#include "host/ImageBuffer.h"

namespace kinova::host {

// The picture resized to width x height by averaging the source area under each new pixel.
ImageBuffer resizeByArea(const ImageBuffer& source, int width, int height);

// The picture centred in a transparent frame, shrunk (keeping its aspect) when it is larger
// than the frame; never enlarged, so a small logo stays sharp.
ImageBuffer fitInto(const ImageBuffer& source, OfxRectI frame);

}  // namespace kinova::host
