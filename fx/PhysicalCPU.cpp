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

// The output is walked in tiles, each sample scale over a whole tile before the next: the reads of one
// scale then run along a few source rows that stay in cache, instead of 48 scattered streams per
// pixel. Every pixel still adds its samples in increasing order, so the tiling changes no bit.
constexpr int kTileW = 64, kTileH = 16;

template <int Mode>
void physicalRows(const ImageView& src, float* out, const Physical& p, int begin, int end) {
    const int width = src.x2 - src.x1, height = src.y2 - src.y1;
    const int n = physicalSamples(p);
    const bool split = p.chromatic > 0.0f;
    const float cx = p.centerX, cy = p.centerY;
    // The samples step from the pixel (scale 1, weight 1) toward the centre (weight 0.25). Red is read
    // nearer the centre and blue farther out.
    float weight[16], green[16], red[16], blue[16];
    float total = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1);
        weight[i] = 1.0f - 0.75f * t;
        green[i] = 1.0f - p.radial * t;
        red[i] = green[i] - p.chromatic;
        blue[i] = green[i] + p.chromatic;
        total += weight[i];
    }
    // Along one output row every sample of a given scale lies on one source row.
    EdgeRow rowG[kTileH][16], rowR[kTileH][16], rowB[kTileH][16];
    float dxs[kTileW];
    float acc[kTileH][kTileW][4];
    for (int y0 = begin; y0 < end; y0 += kTileH) {
        const int rows = std::min(kTileH, end - y0);
        for (int r = 0; r < rows; ++r) {
            const float dy = (static_cast<float>(y0 + r) + 0.5f) / static_cast<float>(height) - cy;
            for (int i = 0; i < n; ++i) {
                rowG[r][i] = edgeRowAt<Mode>(src, cy + dy * green[i]);
                if (split) {
                    rowR[r][i] = edgeRowAt<Mode>(src, cy + dy * red[i]);
                    rowB[r][i] = edgeRowAt<Mode>(src, cy + dy * blue[i]);
                }
            }
        }
        for (int x0 = 0; x0 < width; x0 += kTileW) {
            const int cols = std::min(kTileW, width - x0);
            for (int c = 0; c < cols; ++c)
                dxs[c] = (static_cast<float>(x0 + c) + 0.5f) / static_cast<float>(width) - cx;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) acc[r][c][0] = acc[r][c][1] = acc[r][c][2] = acc[r][c][3] = 0.0f;
            for (int i = 0; i < n; ++i) {
                const float w = weight[i];
                for (int r = 0; r < rows; ++r) {
                    for (int c = 0; c < cols; ++c) {
                        float* sum = acc[r][c];
                        const float dx = dxs[c];
                        const Rgba g = bilinearAt<Mode>(src, rowG[r][i], cx + dx * green[i]);
                        if (split) {
                            const Rgba rr = bilinearAt<Mode>(src, rowR[r][i], cx + dx * red[i]);
                            const Rgba b = bilinearAt<Mode>(src, rowB[r][i], cx + dx * blue[i]);
                            // Alpha keeps the most opaque of the three, so split edges stay opaque.
                            sum[0] += w * rr.r;
                            sum[1] += w * g.g;
                            sum[2] += w * b.b;
                            sum[3] += w * std::max(std::max(rr.a, g.a), b.a);
                        } else {
                            sum[0] += w * g.r;
                            sum[1] += w * g.g;
                            sum[2] += w * g.b;
                            sum[3] += w * g.a;
                        }
                    }
                }
            }
            for (int r = 0; r < rows; ++r) {
                float* dst = out + (static_cast<std::ptrdiff_t>(y0 + r) * width + x0) * 4;
                for (int c = 0; c < cols; ++c)
                    for (int k = 0; k < 4; ++k) dst[c * 4 + k] = acc[r][c][k] / total;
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
    physicalApply(contiguousView(copy.get(), width, height), pixels, physical, edgeMode, rows);
}

void physicalCPU(float* pixels, int width, int height, const Physical& physical, int edgeMode) {
    physicalCPU(pixels, width, height, physical, edgeMode, defaultRows());
}

}  // namespace kinova::fx
