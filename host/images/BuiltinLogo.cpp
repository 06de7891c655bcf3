/*
 * Paints the logo pixel by pixel from signed distances, which are negative inside a shape and
 * positive outside. Each distance becomes a coverage, and over() lays the shadow, the card, the
 * emblem and the word onto the pixel in that order, so later layers cover earlier ones.
 * Coordinates are centred on the frame with y up, and the layout lengths scale with one factor, u.
 */
#include "host/images/BuiltinLogo.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kinova::host {
namespace {

struct Vec {
    double x, y;
};

double length(Vec v) { return std::hypot(v.x, v.y); }

// Signed distance to a box of half size (bx, by) with corner radius r.
double roundBox(Vec p, double bx, double by, double r)
{
    // For a 10 by 5 half size and r = 2, the point (13, 0) gives qx = 5 and qy = -3, so the result
    // is 5 + 0 - 2 = 3, its distance from the right edge. The min term matters only inside, where
    // the length is 0.
    const double qx = std::fabs(p.x) - bx + r, qy = std::fabs(p.y) - by + r;
    return length({std::max(qx, 0.0), std::max(qy, 0.0)}) + std::min(std::max(qx, qy), 0.0) - r;
}

// Distance to the segment a-b.
double segment(Vec p, Vec a, Vec b)
{
    const Vec pa{p.x - a.x, p.y - a.y}, ba{b.x - a.x, b.y - a.y};
    // Clamping to the segment's ends measures points beyond them from the end point, which gives
    // strokes round caps. a and b must differ, or this divides 0 by 0.
    const double h = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0, 1.0);
    return length({pa.x - ba.x * h, pa.y - ba.y * h});
}

// Strokes of the letters in a unit box, x right and y up.
struct Stroke {
    Vec a, b;
};
// There is no 'O' here, because builtinLogo draws it from a rounded box; other characters get an
// empty list and leave no mark.
const std::vector<Stroke>& glyph(char c)
{
    static const std::vector<Stroke> m = {{{0, 0}, {0, 1}},
                                          {{0, 1}, {0.5, 0.38}},
                                          {{0.5, 0.38}, {1, 1}},
                                          {{1, 1}, {1, 0}}};
    static const std::vector<Stroke> v = {{{0, 1}, {0.5, 0}}, {{0.5, 0}, {1, 1}}};
    static const std::vector<Stroke> a = {{{0, 0}, {0.5, 1}}, {{0.5, 1}, {1, 0}}, {{0.24, 0.36}, {0.76, 0.36}}};
    static const std::vector<Stroke> r = {{{0, 0}, {0, 1}},           {{0, 1}, {0.58, 1}},
                                          {{0.58, 1}, {0.84, 0.9}},   {{0.84, 0.9}, {0.9, 0.75}},
                                          {{0.9, 0.75}, {0.84, 0.6}}, {{0.84, 0.6}, {0.58, 0.5}},
                                          {{0.58, 0.5}, {0, 0.5}},    {{0.46, 0.5}, {0.95, 0}}};
    static const std::vector<Stroke> none;
    switch (c) {
    case 'M': return m;
    case 'V': return v;
    case 'A': return a;
    case 'R': return r;
    default: return none;
    }
}

double smooth(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Premultiplied "over": the layer (colour c, coverage a) onto the pixel.
void over(float* p, const double c[3], double a)
{
    for (int i = 0; i < 3; ++i) p[i] = static_cast<float>(c[i] * a + p[i] * (1 - a));
    p[3] = static_cast<float>(a + p[3] * (1 - a));
}

}  // namespace

ImageBuffer builtinLogo(int width, int height)
{
    ImageBuffer out(OfxRectI{0, 0, std::max(width, 1), std::max(height, 1)});
    // Sizes are laid out for 1080 lines and scaled to the frame, which the card fits in.
    const double u = std::min(height / 1080.0, width / 1920.0);
    const double cx = width / 2.0, cy = height / 2.0;
    const double aa = 1.25;  // the soft edge, in pixels
    // A 1080 x 1920 frame has u = 0.5625, so the card is 630 pixels wide and about 169 high.
    const double bx = 560 * u, by = 150 * u;
    const char* word = "MOVARA";
    const double glyphW = 96 * u, glyphH = 150 * u, gap = 30 * u, stroke = 24 * u;
    // Six letters of 96 and five gaps of 30 span 726 units, so the word runs from -240 to 486. The
    // ring reaches out to -392 - 95 = -487, which keeps emblem and word centred together; change
    // one and the other has to move.
    const double textLeft = -240 * u, textBottom = -glyphH / 2;
    const Vec emblem{-392 * u, 0};

    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const Vec p{x + 0.5 - cx, y + 0.5 - cy};
            float* px = out.at(x, y);
            // A soft shadow under the card.
            const double shadow = roundBox({p.x, p.y + 14 * u}, bx, by, by);
            // Fades from 0.35 at 18 units inside the edge to nothing at 26 units outside; halfway,
            // at 4 units outside, it is 0.175.
            const double shadowAlpha = 0.35 * (1 - smooth(-18 * u, 26 * u, shadow));
            static const double ink[3] = {0.02, 0.02, 0.06};
            if (shadowAlpha > 0) over(px, ink, shadowAlpha);
            const double card = roundBox(p, bx, by, by);
            // Coverage is 0.5 on the edge, 1 from 0.625 pixels inside and 0 from 0.625 pixels
            // outside.
            const double cardAlpha = std::clamp(0.5 - card / aa, 0.0, 1.0);
            if (cardAlpha <= 0) continue;
            // Coral to violet across, a little lighter towards the top.
            const double t = std::clamp((p.x + bx) / (2 * bx), 0.0, 1.0), lift = 0.08 * std::clamp(p.y / by, -1.0, 1.0);
            const double colour[3] = {std::clamp(1.0 + (0.46 - 1.0) * t + lift, 0.0, 1.0),
                                      std::clamp(0.42 + (0.32 - 0.42) * t + lift, 0.0, 1.0),
                                      std::clamp(0.36 + (0.98 - 0.36) * t + lift, 0.0, 1.0)};
            over(px, colour, cardAlpha);
            // Ring emblem with a dot.
            const Vec e{p.x - emblem.x, p.y - emblem.y};
            // The first term is a band 11 units to either side of radius 84, the second a disc of
            // radius 32; the smaller distance joins them into one shape.
            const double ring = std::min(std::fabs(length(e) - 84 * u) - 11 * u, length(e) - 32 * u);
            const double white[3] = {1, 1, 1};
            over(px, white, 0.95 * std::clamp(0.5 - ring / aa, 0.0, 1.0) * cardAlpha);
            // The word.
            if (std::fabs(p.y) > glyphH / 2 + stroke || p.x < textLeft - stroke) continue;
            // Far from everything, so a pixel near no letter ends up with coverage 0. Taking the
            // minimum over the strokes keeps joints from being painted twice.
            double d = 1e9;
            for (int i = 0; word[i]; ++i) {
                const double left = textLeft + i * (glyphW + gap);
                if (p.x < left - stroke || p.x > left + glyphW + stroke) continue;
                const Vec g{p.x - left, p.y - textBottom};
                if (word[i] == 'O') {
                    // The absolute value turns the filled shape into its outline, and half the
                    // stroke width thickens that line to both sides.
                    d = std::min(d, std::fabs(roundBox({g.x - glyphW / 2, g.y - glyphH / 2}, glyphW / 2, glyphH / 2,
                                                       glyphW / 2)) -
                                        stroke / 2);
                    continue;
                }
                for (const Stroke& s : glyph(word[i]))
                    d = std::min(d, segment(g, {s.a.x * glyphW, s.a.y * glyphH}, {s.b.x * glyphW, s.b.y * glyphH}) -
                                        stroke / 2);
            }
            over(px, white, std::clamp(0.5 - d / aa, 0.0, 1.0) * cardAlpha);
        }
    return out;
}

}  // namespace kinova::host
