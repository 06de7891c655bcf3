/*
 * Rasterises recorded draw commands into a float picture. paintOverlay walks the commands in
 * order, so later ones cover earlier ones; lines and dots go through segment, labels through text,
 * and both reach the pixels through blend, which skips whatever falls outside the picture.
 * flattenOver is a separate step that makes the picture opaque.
 */
#include "host/images/OverlayPainting.h"

#include <algorithm>
#include <cmath>

#include "host/images/BitmapFont.h"

namespace kinova::host {

namespace {

// Text is drawn at twice the font's size, one font pixel of space between letters.
constexpr int kTextScale = 2;

// Puts the straight-alpha colour c over a premultiplied pixel. With c.a 0.5 and coverage 0.5, a is
// 0.25: a quarter of the colour is added to three quarters of what was there.
void blend(ImageBuffer& image, int x, int y, const OfxRGBAColourF& c, double coverage)
{
    if (!image.contains(x, y) || coverage <= 0) return;
    const float a = static_cast<float>(std::min(coverage, 1.0)) * c.a;
    float* p = image.at(x, y);
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

// A segment of width `width` image pixels, its edges smoothed over one pixel.
void segment(ImageBuffer& image, OfxPointD a, OfxPointD b, double width, const OfxRGBAColourF& c)
{
    // Widths below 1 are drawn one pixel wide, so a line of width 0 still shows.
    const double half = std::max(width, 1.0) / 2;
    // The box has a pixel to spare around the line for the smoothed edge; the loops below cut it
    // to the picture.
    const int x1 = static_cast<int>(std::floor(std::min(a.x, b.x) - half - 1));
    const int x2 = static_cast<int>(std::ceil(std::max(a.x, b.x) + half + 1));
    const int y1 = static_cast<int>(std::floor(std::min(a.y, b.y) - half - 1));
    const int y2 = static_cast<int>(std::ceil(std::max(a.y, b.y) + half + 1));
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    for (int y = std::max(y1, image.bounds.y1); y < std::min(y2, image.bounds.y2); ++y)
        for (int x = std::max(x1, image.bounds.x1); x < std::min(x2, image.bounds.x2); ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // t is the place of the nearest point along the segment, clamped to its ends, which
            // gives round caps. When both ends coincide, length2 is 0 and t stays 0, so the
            // segment becomes a round dot.
            const double t = length2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
            const double d = std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
            // Coverage falls from 1 to 0 across the edge: with width 2, half is 1, so a pixel
            // centre 0.5 from the line gets 1, one at distance 1 gets 0.5 and one at 1.5 gets 0.
            blend(image, x, y, c, half + 0.5 - d);
        }
}

void text(ImageBuffer& image, const DrawCommand& c)
{
    // Left-aligned on the baseline: the glyphs' bottom row sits on the point.
    const int left = static_cast<int>(std::lround(c.points[0].x));
    const int baseline = static_cast<int>(std::lround(c.points[0].y));
    for (std::size_t i = 0; i < c.text.size(); ++i) {
        const auto rows = glyph(c.text[i]);
        const int x0 = left + static_cast<int>(i) * (kGlyphWidth + 1) * kTextScale;
        // Row 0 is the glyph's top while y grows upwards, so the rows are placed counting down
        // from kGlyphHeight - 1.
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int col = 0; col < kGlyphWidth; ++col) {
                // Bit 0x10 is the leftmost column; each further column tests the next lower bit.
                if (!(rows[row] & (0x10 >> col))) continue;
                for (int sy = 0; sy < kTextScale; ++sy)
                    for (int sx = 0; sx < kTextScale; ++sx)
                        blend(image, x0 + col * kTextScale + sx, baseline + (kGlyphHeight - 1 - row) * kTextScale + sy,
                              c.colour, 1);
            }
    }
}

}  // namespace

void paintOverlay(ImageBuffer& image, const std::vector<DrawCommand>& commands)
{
    for (const DrawCommand& c : commands) {
        const auto& p = c.points;
        const double width = c.lineWidth;  // screen pixels are image pixels at 100 %
        switch (c.kind) {
        case DrawCommand::Kind::Primitive:
            if (c.primitive == kOfxDrawPrimitiveLines) {
                // Points are taken in pairs; an odd one at the end is ignored.
                for (std::size_t i = 0; i + 1 < p.size(); i += 2) segment(image, p[i], p[i + 1], width, c.colour);
            } else if (c.primitive == kOfxDrawPrimitiveLineStrip || c.primitive == kOfxDrawPrimitiveLineLoop) {
                for (std::size_t i = 0; i + 1 < p.size(); ++i) segment(image, p[i], p[i + 1], width, c.colour);
                // Closing a loop of two points would blend the same segment twice and thicken a
                // translucent colour.
                if (c.primitive == kOfxDrawPrimitiveLineLoop && p.size() > 2)
                    segment(image, p.back(), p.front(), width, c.colour);
            } else {
                for (const OfxPointD& q : p) segment(image, q, q, width, c.colour);
            }
            break;
        case DrawCommand::Kind::Text:
            // text reads the first point, so a label without one is skipped.
            if (!p.empty()) text(image, c);
            break;
        default: break;
        }
    }
}

void flattenOver(ImageBuffer& image, float level)
{
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        float* p = &image.pixels[i];
        // The share of background that shows through. Premultiplied 0.2 with alpha 0.5 over level
        // 0.4 gives 0.2 + 0.4 * 0.5 = 0.4.
        const float rest = 1 - std::clamp(p[3], 0.0f, 1.0f);
        p[0] += level * rest;
        p[1] += level * rest;
        p[2] += level * rest;
        p[3] = 1;
    }
}

}  // namespace kinova::host
