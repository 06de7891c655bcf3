#include "fx/Occupancy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fx/EdgeSampler.h"

namespace kinova::fx {
namespace {

// Pixels per band of cell rows: enough that a band is worth handing to a thread.
constexpr long long kPixelsPerBand = 1 << 16;

// True when one of `count` pixels starting at p has a channel other than +0 or -0.
bool anyBits(const float* p, int count)
{
    uint32_t bits = 0;
    for (int i = 0; i < count * 4; ++i) {
        uint32_t v;
        std::memcpy(&v, p + i, sizeof v);
        bits |= v;
    }
    return (bits & 0x7fffffffu) != 0;
}

// The pixels [first, last] of one axis that reads at normalised coordinates in [low, high] can touch, in
// the edge mode; first > last when they touch none. False when the range is not finite.
bool axisPixels(int mode, double low, double high, int origin, int size, int& first, int& last)
{
    if (!(std::isfinite(low) && std::isfinite(high))) return false;
    if (low > high) std::swap(low, high);
    if (size <= 0) {
        // An empty source reads as zero everywhere.
        first = 1;
        last = 0;
        return true;
    }
    if (mode == edgeExtend) {
        low = detail::clampUnit(low);
        high = detail::clampUnit(high);
    } else if (mode == edgeMirror) {
        if (low < 0.0 || high > 1.0) low = 0.0, high = 1.0;
    } else {
        // Reads outside the unit range are transparent.
        low = std::max(low, 0.0);
        high = std::min(high, 1.0);
        if (low > high) {
            first = 1;
            last = 0;
            return true;
        }
    }
    // The read's two neighbours are floor(f) and floor(f) + 1; one pixel more on each side covers the
    // rounding of whoever computed the range.
    first = static_cast<int>(std::floor(origin + low * size - 0.5)) - 1;
    last = static_cast<int>(std::floor(origin + high * size - 0.5)) + 2;
    return true;
}

// True when each of `count` pixels starting at p has an alpha of exactly 1.
bool allOpaque(const float* p, int count)
{
    uint32_t differs = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t v;
        std::memcpy(&v, p + i * 4 + 3, sizeof v);
        differs |= v ^ 0x3f800000u;
    }
    return differs == 0;
}

// Summed counts of marked cells: entry (i, j) counts the cells above row i and left of column j.
void summed(const std::vector<unsigned char>& marks, int columns, int rows, std::vector<int>& sums)
{
    sums.assign(static_cast<size_t>(columns + 1) * (rows + 1), 0);
    for (int r = 0; r < rows; ++r) {
        int line = 0;
        for (int c = 0; c < columns; ++c) {
            line += marks[static_cast<size_t>(r) * columns + c];
            sums[static_cast<size_t>(r + 1) * (columns + 1) + c + 1] =
                sums[static_cast<size_t>(r) * (columns + 1) + c + 1] + line;
        }
    }
}

}  // namespace

void Occupancy::scan(const ImageView& view, const RowExecutor& rows, bool opacity)
{
    bounds_ = view;
    opaqueSums_.clear();
    const int width = view.x2 - view.x1, height = view.y2 - view.y1;
    if (!view.origin || width <= 0 || height <= 0) {
        columns_ = rows_ = 0;
        sums_.assign(1, 0);
        return;
    }
    columns_ = (width + kCell - 1) / kCell;
    rows_ = (height + kCell - 1) / kCell;
    held_.assign(static_cast<size_t>(columns_) * rows_, 0);
    opaque_.assign(opacity ? static_cast<size_t>(columns_) * rows_ : 0, 1);
    rows.forRows(rows_, bandsFor(static_cast<long long>(width) * height, kPixelsPerBand), [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            unsigned char* held = &held_[static_cast<size_t>(r) * columns_];
            unsigned char* opaque = opacity ? &opaque_[static_cast<size_t>(r) * columns_] : nullptr;
            const int y1 = view.y1 + r * kCell, y2 = std::min(y1 + kCell, view.y2);
            for (int y = y1; y < y2; ++y) {
                const float* row = view.pixel(view.x1, y);
                for (int c = 0; c < columns_; ++c) {
                    const float* cell = row + static_cast<std::ptrdiff_t>(c) * kCell * 4;
                    const int count = std::min(kCell, width - c * kCell);
                    if (opaque && opaque[c]) opaque[c] = allOpaque(cell, count);
                    if (!held[c]) held[c] = anyBits(cell, count);
                }
            }
        }
    });
    summed(held_, columns_, rows_, sums_);
    if (opacity) summed(opaque_, columns_, rows_, opaqueSums_);
}

int Occupancy::countIn(const std::vector<int>& sums, int x1, int y1, int x2, int y2) const
{
    const int c1 = (x1 - bounds_.x1) / kCell, c2 = (x2 - bounds_.x1) / kCell + 1;
    const int r1 = (y1 - bounds_.y1) / kCell, r2 = (y2 - bounds_.y1) / kCell + 1;
    const auto at = [&](int r, int c) { return sums[static_cast<size_t>(r) * (columns_ + 1) + c]; };
    return at(r2, c2) - at(r1, c2) - at(r2, c1) + at(r1, c1);
}

bool Occupancy::anyIn(int x1, int y1, int x2, int y2) const
{
    if (columns_ == 0 || rows_ == 0) return false;
    x1 = std::max(x1, bounds_.x1);
    y1 = std::max(y1, bounds_.y1);
    x2 = std::min(x2, bounds_.x2 - 1);
    y2 = std::min(y2, bounds_.y2 - 1);
    if (x1 > x2 || y1 > y2) return false;
    return countIn(sums_, x1, y1, x2, y2) > 0;
}

bool Occupancy::readsOnlyZeros(int edgeMode, double qxLow, double qxHigh, double qyLow, double qyHigh) const
{
    int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    if (!axisPixels(edgeMode, qxLow, qxHigh, bounds_.x1, bounds_.x2 - bounds_.x1, x1, x2)) return false;
    if (!axisPixels(edgeMode, qyLow, qyHigh, bounds_.y1, bounds_.y2 - bounds_.y1, y1, y2)) return false;
    return x1 > x2 || y1 > y2 || !anyIn(x1, y1, x2, y2);
}

bool Occupancy::readsOnlyOpaque(int edgeMode, double qxLow, double qxHigh, double qyLow, double qyHigh) const
{
    if (opaqueSums_.empty()) return false;
    int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    if (!axisPixels(edgeMode, qxLow, qxHigh, bounds_.x1, bounds_.x2 - bounds_.x1, x1, x2)) return false;
    if (!axisPixels(edgeMode, qyLow, qyHigh, bounds_.y1, bounds_.y2 - bounds_.y1, y1, y2)) return false;
    if (x1 > x2 || y1 > y2) return false;  // only transparent reads
    if (edgeMode == edgeExtend || edgeMode == edgeMirror) {
        // Both modes take the neighbours beyond the bounds from the pixels at the edge.
        x1 = std::max(x1, bounds_.x1);
        y1 = std::max(y1, bounds_.y1);
        x2 = std::min(x2, bounds_.x2 - 1);
        y2 = std::min(y2, bounds_.y2 - 1);
    } else if (x1 < bounds_.x1 || y1 < bounds_.y1 || x2 >= bounds_.x2 || y2 >= bounds_.y2) {
        return false;  // a neighbour outside reads as transparent
    }
    const long long cells = static_cast<long long>((x2 - bounds_.x1) / kCell - (x1 - bounds_.x1) / kCell + 1) *
                            ((y2 - bounds_.y1) / kCell - (y1 - bounds_.y1) / kCell + 1);
    return countIn(opaqueSums_, x1, y1, x2, y2) == cells;
}

}  // namespace kinova::fx
