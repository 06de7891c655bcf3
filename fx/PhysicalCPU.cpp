#include "fx/PhysicalCPU.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "fx/EdgeSampler.h"
#include "fx/PhysicalUniforms.h"

namespace kinova::fx {
namespace {

// Enough pixels per band that starting a thread is worth it.
constexpr long long kPixelsPerBand = 2048;

using detail::Float4;

// The output is walked in tiles of kTileH x kTileW pixels, one sample scale at a time over the whole
// tile. Along an output row a scale's samples lie on one pair of source rows, and along a column at
// one horizontal position, so each read splits into a horizontal mix of a source row, shared by every
// output row that lands on that source row, and a vertical mix. Every pixel still adds its samples
// in increasing order with the same operations as a plain read, so no bit changes.
constexpr int kTileW = 64, kTileH = 32;

// Horizontal mixes of the source rows most recently used by one sample scale, for the tile's columns.
struct RowMixCache {
    const float* key[2] = {nullptr, nullptr};
    bool valid[2] = {false, false};
    Float4 mix[2][kTileW];
};

template <int Mode>
const Float4* rowMixes(RowMixCache& cache, const float* row, const EdgeColumn* cols, int count, int keep) {
    for (int s = 0; s < 2; ++s)
        if (cache.valid[s] && cache.key[s] == row) return cache.mix[s];
    const int s = keep == 0 ? 1 : 0;  // never evict the slot the other half of the read is using
    if (Mode == edgeExtend || Mode == edgeMirror) {
        // Both neighbours always exist: the same mix without the transparent checks.
        for (int c = 0; c < count; ++c) {
            const Float4 p = detail::load4(row + cols[c].a), q = detail::load4(row + cols[c].b);
            cache.mix[s][c] = p + (q - p) * cols[c].tx;
        }
    } else {
        for (int c = 0; c < count; ++c) cache.mix[s][c] = edgeRowMix(row, cols[c]);
    }
    cache.key[s] = row;
    cache.valid[s] = true;
    return cache.mix[s];
}

int slotOf(const RowMixCache& cache, const Float4* mix) { return mix == cache.mix[0] ? 0 : 1; }

// Per-tile tables: the vertical half of each read per tile row and scale, the horizontal half per
// tile column and scale, the sums, and the row mixes of the current scale.
struct TileScratch {
    EdgeRow rows[kTileH][16][3];
    EdgeColumn cols[16][3][kTileW];
    Float4 acc[kTileH][kTileW];
    RowMixCache cache[3];
};

template <int Mode>
void physicalRows(const ImageView& src, float* out, const Physical& p, int begin, int end) {
    const int width = src.x2 - src.x1, height = src.y2 - src.y1;
    const int n = physicalSamples(p);
    const bool split = p.chromatic > 0.0f;
    const int kinds = split ? 3 : 1;  // green (all channels without split), red, blue
    const float cx = p.centerX, cy = p.centerY;
    // The samples step from the pixel (scale 1, weight 1) toward the centre (weight 0.25). Red is read
    // nearer the centre and blue farther out.
    float weight[16], scale[16][3];
    float total = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1);
        weight[i] = 1.0f - 0.75f * t;
        scale[i][0] = 1.0f - p.radial * t;
        scale[i][1] = scale[i][0] - p.chromatic;
        scale[i][2] = scale[i][0] + p.chromatic;
        total += weight[i];
    }
    // About 130 KB of tables per band: on the heap, since host worker threads may have small stacks.
    const std::unique_ptr<TileScratch> scratch(new TileScratch);
    TileScratch& k = *scratch;
    // Tiles of even height over the band, none taller than kTileH.
    const int tiles = (end - begin + kTileH - 1) / kTileH;
    const int tileH = tiles > 0 ? (end - begin + tiles - 1) / tiles : kTileH;
    for (int y0 = begin; y0 < end; y0 += tileH) {
        const int rows = std::min(tileH, end - y0);
        for (int r = 0; r < rows; ++r) {
            const float dy = (static_cast<float>(y0 + r) + 0.5f) / static_cast<float>(height) - cy;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < kinds; ++j) k.rows[r][i][j] = edgeRowAt<Mode>(src, cy + dy * scale[i][j]);
        }
        for (int x0 = 0; x0 < width; x0 += kTileW) {
            const int cols = std::min(kTileW, width - x0);
            for (int c = 0; c < cols; ++c) {
                const float dx = (static_cast<float>(x0 + c) + 0.5f) / static_cast<float>(width) - cx;
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < kinds; ++j) k.cols[i][j][c] = edgeColumnAt<Mode>(src, cx + dx * scale[i][j]);
            }
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) k.acc[r][c] = Float4{0.0f, 0.0f, 0.0f, 0.0f};
            for (int i = 0; i < n; ++i) {
                const float w = weight[i];
                for (int j = 0; j < kinds; ++j) k.cache[j].valid[0] = k.cache[j].valid[1] = false;
                for (int r = 0; r < rows; ++r) {
                    const Float4* top[3];
                    const Float4* bottom[3];
                    float ty[3];
                    for (int j = 0; j < kinds; ++j) {
                        const EdgeRow& row = k.rows[r][i][j];
                        top[j] = rowMixes<Mode>(k.cache[j], row.top, k.cols[i][j], cols, -1);
                        bottom[j] = rowMixes<Mode>(k.cache[j], row.bottom, k.cols[i][j], cols, slotOf(k.cache[j], top[j]));
                        ty[j] = row.ty;
                    }
                    Float4* acc = k.acc[r];
                    if (split) {
                        for (int c = 0; c < cols; ++c) {
                            const Float4 g = edgeMix(top[0][c], bottom[0][c], ty[0]);
                            const Float4 rr = edgeMix(top[1][c], bottom[1][c], ty[1]);
                            const Float4 b = edgeMix(top[2][c], bottom[2][c], ty[2]);
                            // Alpha keeps the most opaque of the three, so split edges stay opaque.
                            const Float4 sample = {rr[0], g[1], b[2], std::max(std::max(rr[3], g[3]), b[3])};
                            acc[c] += w * sample;
                        }
                    } else {
                        for (int c = 0; c < cols; ++c) acc[c] += w * edgeMix(top[0][c], bottom[0][c], ty[0]);
                    }
                }
            }
            for (int r = 0; r < rows; ++r) {
                float* dst = out + (static_cast<std::ptrdiff_t>(y0 + r) * width + x0) * 4;
                for (int c = 0; c < cols; ++c) {
                    const Float4 v = k.acc[r][c] / total;
                    std::memcpy(dst + c * 4, &v, sizeof v);
                }
            }
        }
    }
}

}  // namespace

void physicalApply(const ImageView& source, float* out, const Physical& physical, int edgeMode,
                   const RowExecutor& rows) {
    const int width = source.x2 - source.x1, height = source.y2 - source.y1;
    if (!out || !source.origin || width <= 0 || height <= 0 || !physicalOn(physical)) return;
    const int bands = bandsFor(static_cast<long long>(width) * height, kPixelsPerBand);
    rows.forRows(height, bands, [&](int begin, int end) {
        switch (edgeMode) {
            case edgeExtend: physicalRows<edgeExtend>(source, out, physical, begin, end); break;
            case edgeMirror: physicalRows<edgeMirror>(source, out, physical, begin, end); break;
            default: physicalRows<edgeTransparent>(source, out, physical, begin, end); break;
        }
    });
}

void physicalCPU(float* pixels, int width, int height, const Physical& physical, int edgeMode,
                 const RowExecutor& rows) {
    if (!pixels || width <= 0 || height <= 0 || !physicalOn(physical)) return;
    const size_t floats = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    std::unique_ptr<float[]> copy(new float[floats]);
    // Each band copies its own rows, so the fresh pages are first touched by the threads that use them.
    const size_t rowFloats = static_cast<size_t>(width) * 4;
    rows.forRows(height, bandsFor(static_cast<long long>(width) * height, 1 << 16), [&](int begin, int end) {
        std::memcpy(copy.get() + begin * rowFloats, pixels + begin * rowFloats,
                    static_cast<size_t>(end - begin) * rowFloats * sizeof(float));
    });
    try {
        physicalApply(contiguousView(copy.get(), width, height), pixels, physical, edgeMode, rows);
    } catch (...) {
        // A band that could not get its tables leaves the frame as it was, not half done.
        std::memcpy(pixels, copy.get(), floats * sizeof(float));
        throw;
    }
}

void physicalCPU(float* pixels, int width, int height, const Physical& physical, int edgeMode) {
    physicalCPU(pixels, width, height, physical, edgeMode, defaultRows());
}

}  // namespace kinova::fx
