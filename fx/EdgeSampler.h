#pragma once
// Bilinear read of a float RGBA image with the three edge modes, shared by the resampler and the radial pass.

#include <cmath>

#include "fx/ImageView.h"
#include "fx/Rgba.h"

namespace kinova::fx {

// What a read outside the source returns: nothing, the border pixel, or the image reflected.
enum EdgeMode : int { edgeTransparent = 0, edgeExtend = 1, edgeMirror = 2 };

namespace detail {

// Clamp to [0, 1]; a NaN lands on 0 so that no index is ever derived from it.
inline double clampUnit(double t) { return t >= 0.0 ? (t <= 1.0 ? t : 1.0) : 0.0; }

// t mod 2 in [0, 2), folded back onto [0, 1]; a NaN lands on 0.
inline double mirrorUnit(double t) {
    if (t >= 0.0 && t <= 1.0) return t;
    double m = std::fmod(t, 2.0);
    if (m < 0.0) m += 2.0;
    const double r = m <= 1.0 ? m : 2.0 - m;
    return r >= 0.0 ? r : 0.0;
}

// Exact floor for the bounded coordinates left after folding (well inside the int range).
inline int floorToInt(double v) {
    const int i = static_cast<int>(v);
    return v < static_cast<double>(i) ? i - 1 : i;
}

inline int clampIndex(int i, int lo, int hi) { return i < lo ? lo : (i > hi ? hi : i); }

inline void mix(const float* p00, const float* p10, const float* p01, const float* p11, float tx, float ty,
                Rgba& out) {
    float top[4], bottom[4], res[4];
    for (int c = 0; c < 4; ++c) {
        top[c] = p00[c] + (p10[c] - p00[c]) * tx;
        bottom[c] = p01[c] + (p11[c] - p01[c]) * tx;
        res[c] = top[c] + (bottom[c] - top[c]) * ty;
    }
    out.r = res[0];
    out.g = res[1];
    out.b = res[2];
    out.a = res[3];
}

}  // namespace detail

// Bilinear read at the normalised coordinate (qx, qy), 0..1 across the source bounds, pixel centres at
// (i + 0.5) / size. Folding, the conversion to pixel coordinates and its floor run in double; the
// four-neighbour mix runs in float32. No read ever leaves the bounds; an empty source reads as zero.
template <int Mode>
inline Rgba bilinearAt(const ImageView& src, double qx, double qy) {
    Rgba out;
    if (src.x2 <= src.x1 || src.y2 <= src.y1) return out;
    if (Mode == edgeExtend) {
        qx = detail::clampUnit(qx);
        qy = detail::clampUnit(qy);
    } else if (Mode == edgeMirror) {
        qx = detail::mirrorUnit(qx);
        qy = detail::mirrorUnit(qy);
    } else if (!(qx >= 0.0 && qx <= 1.0 && qy >= 0.0 && qy <= 1.0)) {
        return out;
    }
    const double fx = src.x1 + qx * (src.x2 - src.x1) - 0.5;
    const double fy = src.y1 + qy * (src.y2 - src.y1) - 0.5;
    const int x0 = detail::floorToInt(fx);
    const int y0 = detail::floorToInt(fy);
    const float tx = static_cast<float>(fx - x0);
    const float ty = static_cast<float>(fy - y0);
    if (Mode == edgeExtend || Mode == edgeMirror) {
        // The neighbours just outside the image mirror onto the edge pixel, which is clamping.
        const int xa = detail::clampIndex(x0, src.x1, src.x2 - 1);
        const int xb = detail::clampIndex(x0 + 1, src.x1, src.x2 - 1);
        const int ya = detail::clampIndex(y0, src.y1, src.y2 - 1);
        const int yb = detail::clampIndex(y0 + 1, src.y1, src.y2 - 1);
        detail::mix(src.pixel(xa, ya), src.pixel(xb, ya), src.pixel(xa, yb), src.pixel(xb, yb), tx, ty, out);
        return out;
    }
    if (x0 >= src.x1 && x0 + 1 < src.x2 && y0 >= src.y1 && y0 + 1 < src.y2) {
        const float* p00 = src.pixel(x0, y0);
        detail::mix(p00, p00 + 4, p00 + src.rowStride, p00 + src.rowStride + 4, tx, ty, out);
        return out;
    }
    static const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const bool inX0 = x0 >= src.x1, inX1 = x0 + 1 < src.x2, inY0 = y0 >= src.y1, inY1 = y0 + 1 < src.y2;
    const float* p00 = inX0 && inY0 ? src.pixel(x0, y0) : zero;
    const float* p10 = inX1 && inY0 ? src.pixel(x0 + 1, y0) : zero;
    const float* p01 = inX0 && inY1 ? src.pixel(x0, y0 + 1) : zero;
    const float* p11 = inX1 && inY1 ? src.pixel(x0 + 1, y0 + 1) : zero;
    detail::mix(p00, p10, p01, p11, tx, ty, out);
    return out;
}

// Run-time dispatch on the edge mode; any mode other than extend or mirror reads as transparent.
inline Rgba bilinearAt(const ImageView& src, double qx, double qy, int edgeMode) {
    switch (edgeMode) {
        case edgeExtend: return bilinearAt<edgeExtend>(src, qx, qy);
        case edgeMirror: return bilinearAt<edgeMirror>(src, qx, qy);
        default: return bilinearAt<edgeTransparent>(src, qx, qy);
    }
}

}  // namespace kinova::fx
