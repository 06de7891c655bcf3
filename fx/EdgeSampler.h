#pragma once
// Bilinear read of a float RGBA image with the three edge modes, shared by the resampler and the radial pass.

#include <cmath>
#include <cstring>

#include "fx/ImageView.h"
#include "fx/Lanes.h"
#include "fx/Rgba.h"

namespace kinova::fx {

// What a read outside the source returns: nothing, the border pixel, or the image reflected.
enum EdgeMode : int { edgeTransparent = 0, edgeExtend = 1, edgeMirror = 2 };

namespace detail {

// Clamp to [0, 1]; a NaN lands on 0 so that no index is ever derived from it.
inline double clampUnit(double t) { return t >= 0.0 ? (t <= 1.0 ? t : 1.0) : 0.0; }

// t mod 2 in [0, 2), folded back onto [0, 1]; a NaN lands on 0.
inline double mirrorUnit(double t)
{
    if (t >= 0.0 && t <= 1.0) return t;
    double m = std::fmod(t, 2.0);
    if (m < 0.0) m += 2.0;
    const double r = m <= 1.0 ? m : 2.0 - m;
    return r >= 0.0 ? r : 0.0;
}

// Exact floor for the bounded coordinates left after folding (well inside the int range).
inline int floorToInt(double v)
{
    const int i = static_cast<int>(v);
    return v < static_cast<double>(i) ? i - 1 : i;
}

inline int clampIndex(int i, int lo, int hi) { return i < lo ? lo : (i > hi ? hi : i); }

// The largest magnitude a well-behaved read takes from a source channel: a sum of sixteen such reads, or
// the difference of two, stays finite.
inline constexpr float kReadLimit = 3.40282347e38f / 16.0f;

// A source pixel as a well-behaved read takes it: transparent when one of its channels is not finite
// (a NaN or an infinity has no colour to give), its channels otherwise held within +-kReadLimit.
inline Float4 wellBehaved4(const float* p)
{
    const Float4 v = load4(p);
    const Float4 d = v - v;  // +0 for a finite channel, NaN otherwise
    if (!(d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f && d[3] == 0.0f)) return Float4{};
    const Float4 limit = Float4{} + kReadLimit;
    const Float4 low = select(v > limit, limit, v);
    return select(low < -limit, -limit, low);
}

template <bool WellBehaved>
inline Float4 texel(const float* p)
{
    return WellBehaved ? wellBehaved4(p) : load4(p);
}

// lerp(lerp(p00, p10, tx), lerp(p01, p11, tx), ty) per channel, lerp(a, b, t) = a + (b - a) t.
template <bool WellBehaved = false>
inline void mix(const float* p00, const float* p10, const float* p01, const float* p11, float tx, float ty, Rgba& out)
{
    const Float4 a = texel<WellBehaved>(p00), b = texel<WellBehaved>(p10), c = texel<WellBehaved>(p01),
                 d = texel<WellBehaved>(p11);
    const Float4 top = a + (b - a) * tx;
    const Float4 bottom = c + (d - c) * tx;
    const Float4 res = top + (bottom - top) * ty;
    out = Rgba{res[0], res[1], res[2], res[3]};
}

}  // namespace detail

// Bilinear read at the normalised coordinate (qx, qy), 0..1 across the source bounds, pixel centres at
// (i + 0.5) / size. Folding, the conversion to pixel coordinates and its floor run in double; the
// four-neighbour mix runs in float32. No read ever leaves the bounds; an empty source reads as zero.
// WellBehaved reads every source pixel through wellBehaved4.
template <int Mode, bool WellBehaved = false>
inline Rgba bilinearAt(const ImageView& src, double qx, double qy)
{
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
        detail::mix<WellBehaved>(src.pixel(xa, ya), src.pixel(xb, ya), src.pixel(xa, yb), src.pixel(xb, yb), tx, ty,
                                 out);
        return out;
    }
    if (x0 >= src.x1 && x0 + 1 < src.x2 && y0 >= src.y1 && y0 + 1 < src.y2) {
        const float* p00 = src.pixel(x0, y0);
        detail::mix<WellBehaved>(p00, p00 + 4, p00 + src.rowStride, p00 + src.rowStride + 4, tx, ty, out);
        return out;
    }
    static const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const bool inX0 = x0 >= src.x1, inX1 = x0 + 1 < src.x2, inY0 = y0 >= src.y1, inY1 = y0 + 1 < src.y2;
    const float* p00 = inX0 && inY0 ? src.pixel(x0, y0) : zero;
    const float* p10 = inX1 && inY0 ? src.pixel(x0 + 1, y0) : zero;
    const float* p01 = inX0 && inY1 ? src.pixel(x0, y0 + 1) : zero;
    const float* p11 = inX1 && inY1 ? src.pixel(x0 + 1, y0 + 1) : zero;
    detail::mix<WellBehaved>(p00, p10, p01, p11, tx, ty, out);
    return out;
}

// The same read split in two for callers that take many reads at one vertical coordinate: the vertical
// half (fold, rows, fraction) is computed once, then each read only does the horizontal half. Gives
// bilinearAt's result bit for bit.
struct EdgeRow {
    const float* top = nullptr;     // row y0, or null when it reads as transparent
    const float* bottom = nullptr;  // row y0 + 1, likewise
    float ty = 0.0f;
};

template <int Mode>
inline EdgeRow edgeRowAt(const ImageView& src, double qy)
{
    EdgeRow row;
    if (src.x2 <= src.x1 || src.y2 <= src.y1) return row;
    if (Mode == edgeExtend) {
        qy = detail::clampUnit(qy);
    } else if (Mode == edgeMirror) {
        qy = detail::mirrorUnit(qy);
    } else if (!(qy >= 0.0 && qy <= 1.0)) {
        return row;
    }
    const double fy = src.y1 + qy * (src.y2 - src.y1) - 0.5;
    const int y0 = detail::floorToInt(fy);
    row.ty = static_cast<float>(fy - y0);
    if (Mode == edgeExtend || Mode == edgeMirror) {
        row.top = src.pixel(src.x1, detail::clampIndex(y0, src.y1, src.y2 - 1));
        row.bottom = src.pixel(src.x1, detail::clampIndex(y0 + 1, src.y1, src.y2 - 1));
    } else {
        row.top = y0 >= src.y1 ? src.pixel(src.x1, y0) : nullptr;
        row.bottom = y0 + 1 < src.y2 ? src.pixel(src.x1, y0 + 1) : nullptr;
    }
    return row;
}

// The horizontal half: which two columns (as float offsets from a row's first pixel) and at what
// fraction; a column outside the bounds in transparent mode reads as zero.
struct EdgeColumn {
    int a = 0;  // offset of column x0
    int b = 0;  // offset of column x0 + 1
    float tx = 0.0f;
    bool inA = false;
    bool inB = false;
};

template <int Mode>
inline EdgeColumn edgeColumnAt(const ImageView& src, double qx)
{
    EdgeColumn col;
    if (src.x2 <= src.x1) return col;
    if (Mode == edgeExtend) {
        qx = detail::clampUnit(qx);
    } else if (Mode == edgeMirror) {
        qx = detail::mirrorUnit(qx);
    } else if (!(qx >= 0.0 && qx <= 1.0)) {
        return col;
    }
    const double fx = src.x1 + qx * (src.x2 - src.x1) - 0.5;
    const int x0 = detail::floorToInt(fx);
    col.tx = static_cast<float>(fx - x0);
    const int w = src.x2 - src.x1, ia = x0 - src.x1;
    if (Mode == edgeExtend || Mode == edgeMirror) {
        // The neighbours just outside the image mirror onto the edge pixel, which is clamping.
        col.a = detail::clampIndex(ia, 0, w - 1) * 4;
        col.b = detail::clampIndex(ia + 1, 0, w - 1) * 4;
        col.inA = col.inB = true;
    } else {
        col.inA = ia >= 0;
        col.inB = ia + 1 < w;
        col.a = col.inA ? ia * 4 : 0;
        col.b = col.inB ? (ia + 1) * 4 : 0;
    }
    return col;
}

// lerp(row[x0], row[x0 + 1], tx): one row's half of the mix; a missing row or pixel adds zero.
inline detail::Float4 edgeRowMix(const float* row, const EdgeColumn& col)
{
    const detail::Float4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    const detail::Float4 p = row && col.inA ? detail::load4(row + col.a) : zero;
    const detail::Float4 q = row && col.inB ? detail::load4(row + col.b) : zero;
    return p + (q - p) * col.tx;
}

// The vertical lerp of two row halves, completing the read.
inline detail::Float4 edgeMix(const detail::Float4& top, const detail::Float4& bottom, float ty)
{
    return top + (bottom - top) * ty;
}

template <int Mode>
inline Rgba bilinearAt(const ImageView& src, const EdgeRow& row, double qx)
{
    const EdgeColumn col = edgeColumnAt<Mode>(src, qx);
    const detail::Float4 v = edgeMix(edgeRowMix(row.top, col), edgeRowMix(row.bottom, col), row.ty);
    return Rgba{v[0], v[1], v[2], v[3]};
}

// Run-time dispatch on the edge mode; any mode other than extend or mirror reads as transparent.
inline Rgba bilinearAt(const ImageView& src, double qx, double qy, int edgeMode)
{
    switch (edgeMode) {
    case edgeExtend: return bilinearAt<edgeExtend>(src, qx, qy);
    case edgeMirror: return bilinearAt<edgeMirror>(src, qx, qy);
    default: return bilinearAt<edgeTransparent>(src, qx, qy);
    }
}

}  // namespace kinova::fx
