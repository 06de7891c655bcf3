#pragma once
// Where an image holds anything but zeros, on a coarse grid: a title or logo over a transparent
// background leaves most of the frame empty, and a read that can only meet zeros adds nothing.

#include <vector>

#include "fx/ImageView.h"
#include "fx/RowExecutor.h"

namespace kinova::fx {

class Occupancy {
public:
    // Side of a cell in pixels.
    static constexpr int kCell = 16;

    // Marks the cells of `view` holding a pixel with any channel other than +0 or -0 (NaN included).
    // With `opacity`, also the cells whose every pixel has an alpha of exactly 1 (which reads all of
    // every such cell). An empty view has no cells and holds nothing. Runs over `rows`.
    void scan(const ImageView& view, const RowExecutor& rows, bool opacity = false);

    // True when a pixel with x1 <= x <= x2 and y1 <= y <= y2 (inclusive, clipped to the bounds) may hold
    // anything. A rectangle outside the bounds holds nothing.
    bool anyIn(int x1, int y1, int x2, int y2) const;

    // True when a bilinear read (fx::bilinearAt in `edgeMode`) at a normalised coordinate with
    // qxLow <= qx <= qxHigh and qyLow <= qy <= qyHigh can only meet exact zeros, so that it yields +0 or
    // -0. A range that is not finite never qualifies.
    bool readsOnlyZeros(int edgeMode, double qxLow, double qxHigh, double qyLow, double qyHigh) const;

    // True when the scan looked for opacity and every such read can only meet pixels whose alpha is
    // exactly 1 (in the transparent mode, with all four neighbours inside the bounds), so that each
    // read's alpha is exactly 1. A range that is not finite never qualifies.
    bool readsOnlyOpaque(int edgeMode, double qxLow, double qxHigh, double qyLow, double qyHigh) const;

private:
    // Marked cells of `sums` over the cells of the pixels x1..x2, y1..y2, which lie inside the bounds.
    int countIn(const std::vector<int>& sums, int x1, int y1, int x2, int y2) const;

    ImageView bounds_;
    int columns_ = 0;
    int rows_ = 0;
    // Summed counts of held cells: entry (i, j) counts the cells above row i and left of column j.
    std::vector<int> sums_;
    std::vector<unsigned char> held_;
    // The same for cells of alpha exactly 1, empty when the scan did not look for them.
    std::vector<int> opaqueSums_;
    std::vector<unsigned char> opaque_;
};

}  // namespace kinova::fx
