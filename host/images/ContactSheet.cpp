/*
 * Lays out a grid of thumbnails and paints frames into one 8-bit RGBA buffer. The constructor
 * fixes the grid, checks the sheet's size and fills it with background, so add() can then take
 * slots in any order, and a slot not filled stays plain. add() shrinks a frame, blends it over a
 * checkerboard and has text() paint the number below; write() saves the buffer as a PNG.
 */
#include "host/images/ContactSheet.h"

#include <algorithm>
#include <cmath>

#include "host/HostError.h"
#include "host/images/ImageFiles.h"
#include "host/images/Resample.h"

namespace kinova::host {
namespace {

constexpr int margin = 8;
constexpr int labelHeight = 18;
constexpr int glyphScale = 2;
constexpr unsigned char background[3] = {38, 38, 42};

// Digits and minus in 3 x 5 cells, one row per byte, top row first.
const unsigned char digitsFont[11][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {0, 0, 7, 0, 0},
};

}  // namespace

ContactSheet::ContactSheet(int frameWidth, int frameHeight, int count, int columns)
{
    count = std::max(count, 1);
    frameWidth = std::max(frameWidth, 1);
    frameHeight = std::max(frameHeight, 1);
    // Columns chosen so the sheet comes out about 16:9.
    const double aspect = double(frameWidth) / frameHeight;
    // 24 frames of 1920 x 1080 give sqrt(24) = 4.9, so 5 columns and, rounded up, 5 rows. The
    // upper limit of count avoids empty columns.
    columns_ =
        std::clamp(columns > 0 ? columns : static_cast<int>(std::lround(std::sqrt(count * (16.0 / 9.0) / aspect))), 1,
                   count);
    rows_ = (count + columns_ - 1) / columns_;
    thumbW_ = std::min(frameWidth, 240);
    thumbH_ = std::max(1, static_cast<int>(std::lround(thumbW_ / aspect)));
    // Refused before any memory is taken: a long render would otherwise ask for gigabytes.
    const long long wide = margin + static_cast<long long>(columns_) * (thumbW_ + margin);
    const long long high = margin + static_cast<long long>(rows_) * (thumbH_ + labelHeight + margin);
    if (const std::string why = oversizeReason(wide, high); !why.empty())
        throw HostError("a contact sheet of " + std::to_string(count) + " frames would be " + std::to_string(wide) +
                        " x " + std::to_string(high) + " pixels, more than the " + std::to_string(maximumImageSide) +
                        " x " + std::to_string(maximumImageSide) + " written; render fewer frames per sheet");
    width_ = static_cast<int>(wide);
    height_ = static_cast<int>(high);
    rgba_.resize(static_cast<std::size_t>(width_) * height_ * 4);
    for (std::size_t i = 0; i < rgba_.size(); i += 4) {
        rgba_[i] = background[0];
        rgba_[i + 1] = background[1];
        rgba_[i + 2] = background[2];
        rgba_[i + 3] = 255;
    }
}

// Slots fill from left to right, then downwards. With 5 columns and 240 x 135 thumbnails, slot 7
// is column 2 of row 1, at x = 8 + 2 * 248 = 504 and top = 8 + 161 = 169.
void ContactSheet::thumbOrigin(int slot, int* x, int* top) const
{
    *x = margin + (slot % columns_) * (thumbW_ + margin);
    *top = margin + (slot / columns_) * (thumbH_ + labelHeight + margin);
}

void ContactSheet::add(int slot, int frameNumber, const ImageBuffer& frame)
{
    if (slot < 0 || slot >= columns_ * rows_ || frame.empty()) return;
    const ImageBuffer thumb = resizeByArea(frame, thumbW_, thumbH_);
    int ox, top;
    thumbOrigin(slot, &ox, &top);
    for (int row = 0; row < thumbH_; ++row)
        for (int x = 0; x < thumbW_; ++x) {
            // The frame's row 0 is at the bottom and the sheet's at the top, so rows are read in
            // reverse.
            const float* p = thumb.at(x, thumbH_ - 1 - row);
            // Premultiplied colour over an 8-pixel checkerboard.
            const float check = ((x / 8 + row / 8) % 2) ? 0.62f : 0.42f;
            const float a = std::clamp(p[3], 0.0f, 1.0f);
            unsigned char* d = &rgba_[(static_cast<std::size_t>(top + row) * width_ + ox + x) * 4];
            // Only the checkerboard is scaled by 1 - a, as the colour already contains its alpha:
            // half-transparent white on a dark square is 0.5 + 0.42 * 0.5 = 0.71, stored as 181.
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<unsigned char>(std::lround(std::clamp(p[c] + check * (1 - a), 0.0f, 1.0f) * 255.0f));
            d[3] = 255;
        }
    // The digits are 10 pixels high and start 3 below the thumbnail, which fits the 18 of
    // labelHeight.
    text(ox, top + thumbH_ + 3, std::to_string(frameNumber));
}

void ContactSheet::text(int x, int top, const std::string& digits)
{
    for (char ch : digits) {
        const int g = ch == '-' ? 10 : ch - '0';
        if (g < 0 || g > 10) continue;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c) {
                // Bit 4 is the left cell, so a row of 6 lights the left and middle ones.
                if (!(digitsFont[g][r] & (4 >> c))) continue;
                for (int dy = 0; dy < glyphScale; ++dy)
                    for (int dx = 0; dx < glyphScale; ++dx) {
                        const int px = x + c * glyphScale + dx, py = top + r * glyphScale + dy;
                        // Labels are not fitted to the thumbnail's width, so a long number may
                        // reach the sheet's edge and is cut there.
                        if (px < 0 || px >= width_ || py < 0 || py >= height_) continue;
                        unsigned char* d = &rgba_[(static_cast<std::size_t>(py) * width_ + px) * 4];
                        d[0] = d[1] = d[2] = 235;
                    }
            }
        // Three cells for the digit and one blank, 8 pixels in all; skipped characters take no
        // room.
        x += 4 * glyphScale;
    }
}

void ContactSheet::write(const std::string& path) const { writePngRgba8(path, width_, height_, rgba_); }

}  // namespace kinova::host
