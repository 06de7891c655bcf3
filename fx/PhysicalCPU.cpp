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

template <int Mode>
void physicalRows(const ImageView& src, float* out, const Physical& p, int begin, int end) {
    const int width = src.x2 - src.x1, height = src.y2 - src.y1;
    const int n = physicalSamples(p);
    const bool split = p.chromatic > 0.0f;
    const float cx = p.centerX, cy = p.centerY;
    // The samples step from the pixel (scale 1, weight 1) toward the centre (weight 0.25).
    float weight[16], scale[16];
    float total = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1);
        weight[i] = 1.0f - 0.75f * t;
        scale[i] = 1.0f - p.radial * t;
        total += weight[i];
    }
    for (int py = begin; py < end; ++py) {
        float* dst = out + static_cast<std::ptrdiff_t>(py) * width * 4;
        const float dy = (static_cast<float>(py) + 0.5f) / static_cast<float>(height) - cy;
        for (int px = 0; px < width; ++px, dst += 4) {
            const float dx = (static_cast<float>(px) + 0.5f) / static_cast<float>(width) - cx;
            float sr = 0.0f, sg = 0.0f, sb = 0.0f, sa = 0.0f;
            for (int i = 0; i < n; ++i) {
                const float s = scale[i], w = weight[i];
                const Rgba g = bilinearAt<Mode>(src, cx + dx * s, cy + dy * s);
                if (split) {
                    // Red is read nearer the centre, blue farther out; alpha keeps the most opaque.
                    const float sR = s - p.chromatic, sB = s + p.chromatic;
                    const Rgba r = bilinearAt<Mode>(src, cx + dx * sR, cy + dy * sR);
                    const Rgba b = bilinearAt<Mode>(src, cx + dx * sB, cy + dy * sB);
                    sr += w * r.r;
                    sg += w * g.g;
                    sb += w * b.b;
                    sa += w * std::max(std::max(r.a, g.a), b.a);
                } else {
                    sr += w * g.r;
                    sg += w * g.g;
                    sb += w * g.b;
                    sa += w * g.a;
                }
            }
            dst[0] = sr / total;
            dst[1] = sg / total;
            dst[2] = sb / total;
            dst[3] = sa / total;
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
