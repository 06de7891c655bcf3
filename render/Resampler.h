#pragma once
// The CPU resampler: every output pixel averages the bilinear source reads of the frame's taps.

#include <cstddef>
#include <memory>
#include <vector>

#include "fx/ImageView.h"
#include "fx/Occupancy.h"
#include "fx/ShockWarp.h"
#include "render/OutputImage.h"
#include "render/RenderSettings.h"
#include "render/RenderTap.h"

namespace kinova::render {

// What a band needs, worked out once: the inverse transforms, the shock samples with their constants
// hoisted, the clamped tap count and the edge mode.
struct ResampleFrame {
    RenderTaps taps{};
    fx::PreparedShock shocks[kMaxTaps];
    int samples = 1;
    int edgeMode = 0;
    bool anyShock = false;  // some tap's shock sample is active
    // The warp's sines and exponentials: fast, or the C library's for comparison.
    fx::ShockMath shockMath = fx::ShockMath::fast;
    // Read positions: fast, the affine step in double and each read's position in source pixels rounded
    // to float before it is located; exact, double throughout, for comparison. A fast position is off the
    // exact one by at most 2^-23 (P + 11 s) source pixels on each axis, P the largest magnitude of the
    // source's bounds and s the tap's step in source pixels per output column (tests/render/
    // ResamplerTest.cpp checks the frames against that bound). Reads that meet the source's edges take
    // the exact position either way. The fast frame divides each pixel's sum by the tap count as a
    // product with its inverse: the same bits for 1, 2, 4 and 8 taps, one rounding more otherwise.
    bool exactReads = false;
    // Lanes of eight floats on processors with wide registers, of four otherwise or for comparison: the
    // same bits either way.
    bool wideLanes = false;
    // Where the source holds anything: a tap whose reads over a block of output pixels can only meet zeros
    // there adds nothing and is passed over. Null: every tap reads.
    const fx::Occupancy* sourceCells = nullptr;
    // The shock tables' storage when the frame holds its own (see prepareResample); shared by copies.
    std::shared_ptr<const std::vector<float>> ownTables;
};

// The floats of storage the shock tables of a frame with these settings may take: a whole table for every
// tap whose shock is active.
std::size_t resampleTableFloats(const RenderSettings& settings);

// The frame's constants for an output of width x height pixels (the output bounds), the shock tables
// written into `tables`, which must hold resampleTableFloats(settings) floats and outlive the frame's
// renders: the effect keeps it from render to render, so that preparing a frame allocates nothing.
ResampleFrame prepareResample(const RenderSettings& settings, int width, int height, float* tables);

// The same frame with the tables in storage of its own, allocated here.
ResampleFrame prepareResample(const RenderSettings& settings, int width, int height);

// Rows and the width of the strips they are rendered in, together: a strip of a few rows keeps the
// source rows that every tap reads in cache while the taps take turns.
constexpr int kResampleGroupRows = 8;
constexpr int kResampleStripColumns = 256;

// Renders rows [y1, y2) x columns [x1, x2) of `out`, strip by strip. Output coordinates run over out's
// bounds, source coordinates over the source's own bounds; reads outside the source follow the edge mode
// and never touch memory outside it. The affine step runs in double, the read positions inside the source
// in float (see exactReads), the mix and the sum in float.
void resampleBlock(const ResampleFrame& frame, const fx::ImageView& source, const OutputImage& out, int y1, int y2,
                   int x1, int x2);

// Renders the window in groups of rows in order, asking `abort` once for each row before it is rendered;
// on true that row and the rest are left as they were and false is returned.
template <class Abort>
bool resampleWindow(const ResampleFrame& frame, const fx::ImageView& source, const OutputImage& out,
                    const PixelWindow& window, Abort&& abort)
{
    for (int y = window.y1; y < window.y2; y += kResampleGroupRows) {
        const int last = y + kResampleGroupRows < window.y2 ? y + kResampleGroupRows : window.y2;
        int end = y;
        while (end < last && !abort()) ++end;
        resampleBlock(frame, source, out, y, end, window.x1, window.x2);
        if (end < last) return false;
    }
    return true;
}

}  // namespace kinova::render
