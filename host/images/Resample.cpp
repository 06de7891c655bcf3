/*
 * Area-averaging resize done as two separable passes, and fitting of a picture into a frame on top
 * of it. spans works out once per axis which source cells each destination cell covers and how
 * much each counts; resizeByArea applies the horizontal set into an intermediate float buffer,
 * then the vertical set into the result. fitInto calls resizeByArea only for a picture larger than
 * its frame, then copies rows to the centre.
 */
#include "host/images/Resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kinova::host {
namespace {

// The source cells [x0, x1) covered by destination cell i, with their weights.
struct Span {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Span> spans(int from, int to)
{
    std::vector<Span> out(to);
    const double scale = double(from) / to;
    for (int i = 0; i < to; ++i) {
        const double a = i * scale, b = (i + 1) * scale;
        Span s;
        s.first = static_cast<int>(std::floor(a));
        // The cell that starts exactly at b is left out, and the cap keeps rounding in b from
        // reaching past the last source cell.
        const int last = std::min(from - 1, static_cast<int>(std::ceil(b)) - 1);
        for (int k = s.first; k <= last; ++k) {
            // The overlap of cell k with [a, b). Going from 3 cells to 2, scale is 1.5:
            // destination 0 covers cell 0 fully and half of cell 1, giving weights 2/3 and 1/3,
            // which sum to 1.
            const double w = std::min(b, k + 1.0) - std::max(a, double(k));
            s.weights.push_back(static_cast<float>(w / scale));
        }
        out[i] = std::move(s);
    }
    return out;
}

}  // namespace

ImageBuffer resizeByArea(const ImageBuffer& src, int width, int height)
{
    const int sw = src.width(), sh = src.height();
    ImageBuffer out(OfxRectI{0, 0, width, height});
    if (sw <= 0 || sh <= 0 || width <= 0 || height <= 0) return out;
    const auto xs = spans(sw, width), ys = spans(sh, height);
    // Horizontal pass into rows of the new width, then the vertical pass.
    std::vector<float> rows(static_cast<std::size_t>(width) * sh * 4, 0.0f);
    for (int y = 0; y < sh; ++y) {
        const float* line = src.at(src.bounds.x1, src.bounds.y1 + y);
        for (int x = 0; x < width; ++x) {
            float* d = &rows[(static_cast<std::size_t>(y) * width + x) * 4];
            const Span& s = xs[x];
            for (std::size_t k = 0; k < s.weights.size(); ++k)
                for (int c = 0; c < 4; ++c) d[c] += line[(s.first + k) * 4 + c] * s.weights[k];
        }
    }
    for (int y = 0; y < height; ++y) {
        const Span& s = ys[y];
        for (int x = 0; x < width; ++x) {
            // Both passes add into their target, so this one relies on a new ImageBuffer starting
            // at zero.
            float* d = out.at(x, y);
            for (std::size_t k = 0; k < s.weights.size(); ++k) {
                const float* r = &rows[(static_cast<std::size_t>(s.first + k) * width + x) * 4];
                for (int c = 0; c < 4; ++c) d[c] += r[c] * s.weights[k];
            }
        }
    }
    return out;
}

ImageBuffer fitInto(const ImageBuffer& source, OfxRectI frame)
{
    const int fw = frame.x2 - frame.x1, fh = frame.y2 - frame.y1;
    ImageBuffer out(frame);
    if (source.empty() || fw <= 0 || fh <= 0) return out;
    const ImageBuffer* picture = &source;
    ImageBuffer shrunk;
    if (source.width() > fw || source.height() > fh) {
        // The tighter axis decides: 400x100 into 200x200 gives min(0.5, 2) = 0.5, so 200x50. The
        // floor of 1 below keeps a very thin picture from rounding to nothing.
        const double s = std::min(double(fw) / source.width(), double(fh) / source.height());
        shrunk = resizeByArea(source, std::max(1, static_cast<int>(std::lround(source.width() * s))),
                              std::max(1, static_cast<int>(std::lround(source.height() * s))));
        picture = &shrunk;
    }
    const int ox = frame.x1 + (fw - picture->width()) / 2, oy = frame.y1 + (fh - picture->height()) / 2;
    for (int y = 0; y < picture->height(); ++y) {
        const float* src = picture->at(picture->bounds.x1, picture->bounds.y1 + y);
        std::copy(src, src + 4 * picture->width(), out.at(ox, oy + y));
    }
    return out;
}

}  // namespace kinova::host
