#pragma once
// A contact sheet: every rendered frame as a thumbnail in a grid, over a checkerboard so that
// transparency shows, with its frame number underneath. Frames are added as they render, so
// only the thumbnails are kept.

#include <string>
#include <vector>

#include "host/ImageBuffer.h"

namespace kinova::host {

class ContactSheet {
public:
    // A sheet for count frames of frameWidth x frameHeight; throws HostError, before taking
    // any memory, when the sheet would be larger than maximumImageSide either way.
    // columns 0 chooses them so that the sheet comes out about 16:9.
    ContactSheet(int frameWidth, int frameHeight, int count, int columns = 0);

    void add(int slot, int frameNumber, const ImageBuffer& frame);
    void write(const std::string& path) const;

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Thumbnail placement, for tests: the sheet pixel (top-down rows) of the thumbnail's
    // lower-left corner and its size.
    int thumbWidth() const { return thumbW_; }
    int thumbHeight() const { return thumbH_; }
    void thumbOrigin(int slot, int* x, int* top) const;
    const std::vector<unsigned char>& pixels() const { return rgba_; }  // RGBA, rows top down

private:
    void text(int x, int top, const std::string& digits);

    int columns_ = 1, rows_ = 1;
    int thumbW_ = 1, thumbH_ = 1;
    int width_ = 1, height_ = 1;
    std::vector<unsigned char> rgba_;
};

}  // namespace kinova::host
