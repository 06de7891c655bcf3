#pragma once
// Paints what an overlay drew through the draw suite into a picture, as a viewer showing the
// picture at 100 % would: lines, strips and loops with their widths and colours, and labels in
// the built-in font.

#include <vector>

#include "host/DrawRecording.h"
#include "host/ImageBuffer.h"

namespace kinova::host {

// `image` is premultiplied float RGBA whose pixel (x, y) covers canonical x..x+1, y..y+1 (the
// project at pixel aspect 1), shown one image pixel per screen pixel, so the overlay was drawn
// at pixel scale 1. Colours go over the image with their alpha.
void paintOverlay(ImageBuffer& image, const std::vector<DrawCommand>& commands);

// The picture over an opaque background of grey `level`, so the overlay's colours read on
// transparent parts.
void flattenOver(ImageBuffer& image, float level);

}  // namespace kinova::host
