#include "render/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "fx/EdgeSampler.h"
#include "fx/FiniteStore.h"
#include "fx/Lanes.h"
#include "fx/ShockBounds.h"
#include "fx/WideRegisters.h"

// The eight-lane forms are only ever inlined into code built for wide registers: no call passes one.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace kinova::render {

std::size_t resampleTableFloats(const RenderSettings& settings)
{
    std::size_t floats = 0;
    for (int i = 0; i < clampedSamples(settings.samples); ++i)
        if (!(settings.shocks[i].active < 0.5f)) floats += fx::PreparedShock::kTableFloats;
    return floats;
}

ResampleFrame prepareResample(const RenderSettings& settings, int width, int height, float* tables)
{
    ResampleFrame f;
    f.taps = buildRenderTaps(settings, width, height);
    f.samples = clampedSamples(settings.samples);
    f.edgeMode = settings.edgeMode;
    f.wideLanes = fx::wideRegisters();
    // The tables one after another, each as long as it needs: every active shock finds room for a whole
    // table, so the frame's bits never depend on how large the storage is.
    std::size_t used = 0;
    for (int i = 0; i < f.samples; ++i) {
        const bool active = !(settings.shocks[i].active < 0.5f);
        f.shocks[i] =
            fx::prepareShock(settings.shocks[i], active ? tables + used : nullptr, fx::PreparedShock::kTableFloats);
        used += fx::tableFloats(f.shocks[i]);
        f.anyShock = f.anyShock || f.shocks[i].active;
    }
    return f;
}

ResampleFrame prepareResample(const RenderSettings& settings, int width, int height)
{
    auto own = std::make_shared<std::vector<float>>(resampleTableFloats(settings));
    ResampleFrame f = prepareResample(settings, width, height, own->data());
    f.ownTables = std::move(own);
    return f;
}

namespace {

// Tap constants of one row: the centre and matrix widened to double once, the dy terms of the affine
// step computed once per row (the sum keeps the order 0.5 + m00 dx + m01 dy).
struct RowTap {
    double cx, cy, m00, m01, m10, m11;
    double m01dy, m11dy;
    float opacity;
    bool warpOutput;  // shock applies to the output coordinate
    bool warpSource;  // shock applies to the source coordinate
    // Unwarped with m10 = 0: the source row is the same for the whole output row.
    bool level;
    fx::EdgeRow row;
    // Level, and that row reads nothing but transparent pixels: the tap adds exactly zero.
    bool empty;
    // Turned or sheared and unwarped, read in float: the read moves by (stepX, stepY) source pixels from
    // one output column to the next.
    bool linear;
    float stepX, stepY;
};

// Bit i set: tap i reads only zeros of the source over a block of output pixels.
using TapMask = uint32_t;
static_assert(kMaxTaps <= 32, "one bit per tap");

// Whether tap T, whose shock is S, reads only zeros of the source in `edgeMode` for the output pixels whose
// normalised coordinates lie in [u0, u1] x [v0, v1]. The affine step is linear, and the warp's box holds
// every warped point, so the corners bound every read.
bool readsNothing(const RenderTap& T, const fx::PreparedShock& S, const fx::Occupancy& cells, int edgeMode, double u0,
                  double u1, double v0, double v1)
{
    if (!std::isfinite(T.opacity)) return false;  // zero times an infinite weight is not zero
    const double cx = T.centerX, cy = T.centerY, m00 = T.m00, m01 = T.m01, m10 = T.m10, m11 = T.m11;
    const auto affine = [&](double x, double y, double& qx, double& qy) {
        qx = 0.5 + m00 * (x - cx) + m01 * (y - cy);
        qy = 0.5 + m10 * (x - cx) + m11 * (y - cy);
    };
    // The block's corners in order around it.
    double xs[4] = {u0, u1, u1, u0}, ys[4] = {v0, v0, v1, v1};
    const bool warpOutput = S.active && S.tap.sourceSpace < 0.5f, warpSource = S.active && S.tap.sourceSpace > 0.5f;
    fx::WarpBox box;
    // A read at a point the warped box holds first: where it may meet something, so may the block's reads,
    // and the box is not worth working out (as on most blocks of an opaque picture).
    double px = 0.0, py = 0.0;
    if (warpOutput) {
        fx::shockBoxPoint(S, xs[0], ys[0], px, py);
        affine(px, py, px, py);
        if (!cells.readsOnlyZeros(edgeMode, px, px, py, py)) return false;
        if (!fx::shockWarpBox(S, xs, ys, 4, box)) return false;
        const double bx[4] = {box.x1, box.x2, box.x2, box.x1}, by[4] = {box.y1, box.y1, box.y2, box.y2};
        for (int k = 0; k < 4; ++k) affine(bx[k], by[k], xs[k], ys[k]);
    } else {
        for (int k = 0; k < 4; ++k) affine(xs[k], ys[k], xs[k], ys[k]);
        if (warpSource) {
            fx::shockBoxPoint(S, xs[0], ys[0], px, py);
            if (!cells.readsOnlyZeros(edgeMode, px, px, py, py)) return false;
            if (!fx::shockWarpBox(S, xs, ys, 4, box)) return false;
            return cells.readsOnlyZeros(edgeMode, box.x1, box.x2, box.y1, box.y2);
        }
    }
    double x1 = xs[0], x2 = xs[0], y1 = ys[0], y2 = ys[0];
    for (int k = 0; k < 4; ++k) {
        if (!std::isfinite(xs[k]) || !std::isfinite(ys[k])) return false;
        x1 = std::min(x1, xs[k]);
        x2 = std::max(x2, xs[k]);
        y1 = std::min(y1, ys[k]);
        y2 = std::max(y2, ys[k]);
    }
    return cells.readsOnlyZeros(edgeMode, x1, x2, y1, y2);
}

// The taps outside `known` that read only zeros over output columns [x1, x2) of rows [y1, y2).
TapMask blankTaps(const ResampleFrame& f, const OutputImage& out, int x1, int x2, int y1, int y2, TapMask known)
{
    const double W = out.x2 - out.x1, H = out.y2 - out.y1;
    const double u0 = (x1 - out.x1 + 0.5) / W, u1 = (x2 - 1 - out.x1 + 0.5) / W;
    const double v0 = (y1 - out.y1 + 0.5) / H, v1 = (y2 - 1 - out.y1 + 0.5) / H;
    TapMask mask = known;
    for (int i = 0; i < f.samples; ++i)
        if (!(known >> i & 1u) &&
            readsNothing(f.taps[static_cast<size_t>(i)], f.shocks[i], *f.sourceCells, f.edgeMode, u0, u1, v0, v1))
            mask |= 1u << i;
    return mask;
}

// Pixels handled together: their output coordinates, each tap's source coordinates and the sums stay
// in small arrays, so the coordinate steps vectorise and each tap walks its own part of the source.
constexpr int kChunk = 64;

typedef float Sum4 __attribute__((vector_size(16)));

namespace detail = fx::detail;

inline Sum4 load(const float* p)
{
    Sum4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The four-neighbour mix of the bilinear read for a pair of rows: pixels top[0], top[4], bottom[0],
// bottom[4]; the same operations in the same order as the full read.
inline Sum4 mixAt(const float* top, const float* bottom, float tx, float ty)
{
    const Sum4 a = load(top), b = load(top + 4), c = load(bottom), d = load(bottom + 4);
    const Sum4 t = a + (b - a) * tx;
    const Sum4 u = c + (d - c) * tx;
    return t + (u - t) * ty;
}

// The top left neighbour of a located read.
inline const float* readAt(const fx::ImageView& src, int32_t row, int32_t column)
{
    return src.origin + static_cast<std::ptrdiff_t>(row) * src.rowStride + column;
}

// True when a lane of v is a NaN or an infinity.
inline bool anyNonFinite(Sum4 v)
{
    const Sum4 d = v - v;  // +0 for finite lanes, NaN otherwise
    return !(d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f && d[3] == 0.0f);
}
// Columns whose reads are located together in float lanes. A group starts at a column whose offset from
// the output's left edge is a multiple of kGroup, so that no read's position depends on where a band,
// strip or chunk starts.
constexpr int kGroup = 8;

// The source bounds as a read's position (in source pixels, fx = x1 + qx (x2 - x1) - 0.5) meets them: both
// columns floor(fx) and floor(fx) + 1 lie inside exactly when x1 <= fx < x2 - 1, likewise for rows.
struct ReadBounds {
    float x1, xLast, y1, yLast;
    int sx1, sy1;
};

// Where the reads at positions (fx, fy) land, lane by lane: the top left neighbour's offset in floats from
// the start of its row, its row (-1 when not all four neighbours lie inside the source) and the fractions.
// Exact: the floor and the fractions of a float position carry no rounding.
template <typename F, typename I>
KINOVA_ALWAYS_INLINE void locateLanes(F fx, F fy, const ReadBounds& b, int32_t* columns, int32_t* rows, float* txs,
                                      float* tys)
{
    const I in = (fx >= b.x1) & (fx < b.xLast) & (fy >= b.y1) & (fy < b.yLast);
    // Held inside the source (a NaN included), so that the conversion is defined in every lane.
    const F hx = detail::select(in, fx, F{} + b.x1), hy = detail::select(in, fy, F{} + b.y1);
    const I ix = detail::convertLanes<I>(hx), iy = detail::convertLanes<I>(hy);
    const I x0 = ix + (hx < detail::convertLanes<F>(ix)), y0 = iy + (hy < detail::convertLanes<F>(iy));
    const F tx = hx - detail::convertLanes<F>(x0), ty = hy - detail::convertLanes<F>(y0);
    const I column = (x0 - b.sx1) * 4;
    const I row = detail::select(in, y0 - b.sy1, I{} - 1);
    std::memcpy(columns, &column, sizeof column);
    std::memcpy(rows, &row, sizeof row);
    std::memcpy(txs, &tx, sizeof tx);
    std::memcpy(tys, &ty, sizeof ty);
}

// One group of kGroup positions from memory, in lanes of L floats.
template <typename F, typename I>
KINOVA_ALWAYS_INLINE void locateGroup(const float* fxs, const float* fys, const ReadBounds& b, int32_t* columns,
                                      int32_t* rows, float* txs, float* tys)
{
    constexpr int L = static_cast<int>(sizeof(F) / sizeof(float));
    for (int s = 0; s < kGroup; s += L) {
        F fx, fy;
        std::memcpy(&fx, fxs + s, sizeof fx);
        std::memcpy(&fy, fys + s, sizeof fy);
        locateLanes<F, I>(fx, fy, b, columns + s, rows + s, txs + s, tys + s);
    }
}

// One group of an unwarped tap: positions a + step k for the group's columns k = 0..7, a being the
// group's first position from the exact double formula rounded to float. For a position inside the
// source's bounds (|position| <= P, so |a| <= P + 7 |step|), a is off by 2^-24 |a|, step k by 2^-23 k |step|
// (the step's rounding and the product's) and the sum by 2^-24 P: 2^-23 (P + 10.5 |step|) in all.
template <typename F, typename I>
KINOVA_ALWAYS_INLINE void locateLinearGroup(float ax, float stepX, float ay, float stepY, const ReadBounds& b,
                                            int32_t* columns, int32_t* rows, float* txs, float* tys)
{
    constexpr int L = static_cast<int>(sizeof(F) / sizeof(float));
    F k;
    for (int i = 0; i < L; ++i) k[i] = static_cast<float>(i);
    for (int s = 0; s < kGroup; s += L) {
        const F ks = k + static_cast<float>(s);
        locateLanes<F, I>(ks * stepX + ax, ks * stepY + ay, b, columns + s, rows + s, txs + s, tys + s);
    }
}

// A pixel's sum over n taps divided by n: with the fast reads as a product with 1 / n, the same bits for
// 1, 2, 4 and 8 taps and at most one rounding more (2^-24 of the result) for the other counts.
inline Sum4 averageOf(Sum4 sum, int n, bool fast)
{
    const float count = static_cast<float>(n);
    const Sum4 counts = {count, count, count, count};
    return fast ? sum * (Sum4{1.0f, 1.0f, 1.0f, 1.0f} / counts) : sum / counts;
}

// Output pixel (x, y) again, every source pixel read through fx::detail::wellBehaved4: for the rare pixel
// whose plain reads met a NaN, an infinity or values whose sums overflow. The same positions as the row
// kernel's, located the same way, so that a pixel gives the same bits whichever path renders it; taps in
// `passed` read only zeros and add nothing.
template <int Mode, bool Shock>
void wellBehavedPixel(const ResampleFrame& f, const fx::ImageView& src, const OutputImage& out, int x, int y,
                      TapMask passed, const RowTap* taps, bool floatReads, const ReadBounds& bounds)
{
    using detail::Float4;
    using detail::Int4;
    const double W = out.x2 - out.x1;
    const double u = (x - out.x1 + 0.5) / W;
    const double v = (y - out.y1 + 0.5) / (out.y2 - out.y1);
    const double X1 = src.x1, Y1 = src.y1, SW = src.x2 - src.x1, SH = src.y2 - src.y1;
    const int n = f.samples;
    Sum4 sum = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < n; ++i) {
        if (passed >> i & 1u) continue;
        const RenderTap& T = f.taps[static_cast<size_t>(i)];
        const RowTap& r = taps[i];
        const fx::PreparedShock& S = f.shocks[i];
        double qx = 0.0, qy = 0.0;
        if (r.warpOutput) {
            float wx = static_cast<float>(u), wy = static_cast<float>(v);
            fx::shockWarpPoints(S, &wx, &wy, &wx, &wy, 1, f.shockMath);
            const double dx = wx - T.centerX, dy = wy - T.centerY;
            qx = 0.5 + T.m00 * dx + T.m01 * dy;
            qy = 0.5 + T.m10 * dx + T.m11 * dy;
        } else {
            const double dx = u - T.centerX, dy = v - T.centerY;
            qx = 0.5 + T.m00 * dx + T.m01 * dy;
            qy = 0.5 + T.m10 * dx + T.m11 * dy;
        }
        if (r.warpSource) {
            float wx = static_cast<float>(qx), wy = static_cast<float>(qy);
            fx::shockWarpPoints(S, &wx, &wy, &wx, &wy, 1, f.shockMath);
            qx = wx;
            qy = wy;
        }
        fx::Rgba c;
        int32_t column[4], row[4];
        float tx[4], ty[4];
        if (r.linear) {
            // The position the row kernel's group gives this column: its first column's, then float steps.
            const int k = (x - out.x1) % kGroup;
            const double dx = (x - k - out.x1 + 0.5) / W - r.cx;
            const float ax = static_cast<float>(X1 + (0.5 + r.m00 * dx + r.m01dy) * SW - 0.5);
            const float ay = static_cast<float>(Y1 + (0.5 + r.m10 * dx + r.m11dy) * SH - 0.5);
            const Float4 ks = Float4{} + static_cast<float>(k);
            locateLanes<Float4, Int4>(ks * r.stepX + ax, ks * r.stepY + ay, bounds, column, row, tx, ty);
        } else if (floatReads && !r.level) {
            const Float4 fx = Float4{} + static_cast<float>(X1 + qx * SW - 0.5);
            const Float4 fy = Float4{} + static_cast<float>(Y1 + qy * SH - 0.5);
            locateLanes<Float4, Int4>(fx, fy, bounds, column, row, tx, ty);
        } else {
            row[0] = -1;
        }
        if (row[0] >= 0) {
            const float* p = readAt(src, row[0], column[0]);
            fx::detail::mix<true>(p, p + 4, p + src.rowStride, p + src.rowStride + 4, tx[0], ty[0], c);
        } else {
            c = fx::bilinearAt<Mode, true>(src, qx, qy);
        }
        const float o = T.opacity;
        sum += Sum4{c.r, c.g, c.b, c.a} * Sum4{o, o, o, o};
    }
    const Sum4 result = fx::finiteLanes(averageOf(sum, n, floatReads));
    std::memcpy(out.pixel(x, y), &result, sizeof result);
}

// Renders columns [xBegin, xEnd) of row y; blank[c] names the taps passed over in chunk c. Wide: the float
// lanes are eight wide (code built for wide registers), four otherwise; the same operations per lane, so
// the same bits.
template <int Mode, bool Shock, bool Wide>
KINOVA_ALWAYS_INLINE void rowKernel(const ResampleFrame& f, const fx::ImageView& source, const OutputImage& out, int y,
                                    int xBegin, int xEnd, const TapMask* blank, const double* stripUs)
{
#if KINOVA_WIDE_REGISTERS
    using F = std::conditional_t<Wide, detail::Float8, detail::Float4>;
    using I = std::conditional_t<Wide, detail::Int8, detail::Int4>;
#else
    using F = detail::Float4;
    using I = detail::Int4;
#endif
    // A local copy, so the compiler sees the source's bounds stay put across the loops.
    const fx::ImageView src = source;
    const double W = out.x2 - out.x1;
    const double H = out.y2 - out.y1;
    const double v = (y - out.y1 + 0.5) / H;
    const int n = f.samples;
    // The source bounds as the read converts them: a coordinate fx = x1 + qx (x2 - x1) - 0.5 has both
    // columns floor(fx) and floor(fx) + 1 inside exactly when x1 <= fx < x2 - 1, and such a qx lies in
    // [0, 1], so no edge mode changes it.
    const double X1 = src.x1, Y1 = src.y1;
    const double SW = src.x2 - src.x1, SH = src.y2 - src.y1;
    const double XLast = src.x2 - 1, YLast = src.y2 - 1;
    const ReadBounds bounds = {static_cast<float>(X1),
                               static_cast<float>(XLast),
                               static_cast<float>(Y1),
                               static_cast<float>(YLast),
                               src.x1,
                               src.y1};
    // Float positions are exact integers at the bounds only below 2^22; beyond, every read takes double.
    const bool floatReads = !f.exactReads && std::fabs(X1) <= 4194304.0 && std::fabs(XLast) <= 4194304.0 &&
                            std::fabs(Y1) <= 4194304.0 && std::fabs(YLast) <= 4194304.0;
    RowTap taps[kMaxTaps];
    for (int i = 0; i < n; ++i) {
        const RenderTap& T = f.taps[static_cast<size_t>(i)];
        RowTap& r = taps[i];
        r.cx = T.centerX;
        r.cy = T.centerY;
        r.m00 = T.m00;
        r.m01 = T.m01;
        r.m10 = T.m10;
        r.m11 = T.m11;
        const double dy = v - r.cy;
        r.m01dy = r.m01 * dy;
        r.m11dy = r.m11 * dy;
        r.opacity = T.opacity;
        const fx::PreparedShock& S = f.shocks[i];
        r.warpOutput = Shock && S.active && S.tap.sourceSpace < 0.5f;
        r.warpSource = Shock && S.active && S.tap.sourceSpace > 0.5f;
        // 0.5 + m10 dx + m11 dy with m10 dx = 0 is the same for every pixel of the row.
        r.level = !r.warpOutput && !r.warpSource && r.m10 == 0.0 && std::isfinite(r.cx);
        if (r.level) {
            r.row = fx::edgeRowAt<Mode>(src, 0.5 + 0.0 + r.m11dy);
            r.empty = Mode == fx::edgeTransparent && !r.row.top && !r.row.bottom && std::isfinite(r.opacity);
        } else {
            r.empty = false;
        }
        // One output column to the right moves the read by these many source pixels.
        r.stepX = static_cast<float>(r.m00 * SW / W);
        r.stepY = static_cast<float>(r.m10 * SH / W);
        r.linear = floatReads && !r.level && !r.warpOutput && !r.warpSource && std::isfinite(r.stepX) &&
                   std::isfinite(r.stepY);
    }

    constexpr int kLanes = kChunk + 2 * kGroup;
    double qxs[kLanes], qys[kLanes];
    float wxs[kLanes], wys[kLanes];  // points on their way through the shock warp, then read positions
    // Where each read lands: its top left neighbour's column offset and row (-1: not all four neighbours
    // lie inside the source), and the fractions between the neighbours.
    int32_t columns[kLanes], rows[kLanes];
    float txs[kLanes], tys[kLanes];
    // The same for two linear taps read in one pass.
    struct Located {
        int32_t columns[kLanes], rows[kLanes];
        float txs[kLanes], tys[kLanes];
    } located[2];
    Sum4 sums[kLanes];
    const int lead = ((xBegin - out.x1) % kGroup + kGroup) % kGroup;
    for (int x0 = xBegin; x0 < xEnd; x0 += kChunk) {
        const int m = xEnd - x0 < kChunk ? xEnd - x0 : kChunk;
        // Lane j holds column base + j; the pixels rendered are lanes [j1, j2), whole groups [0, groups).
        const int base = x0 - lead, j1 = lead, j2 = lead + m;
        const int groups = (j2 + kGroup - 1) / kGroup;
        const double* us = stripUs + (x0 - xBegin);
        for (int j = 0; j < groups * kGroup; ++j) sums[j] = Sum4{0.0f, 0.0f, 0.0f, 0.0f};
        const TapMask passed = blank[(x0 - xBegin) / kChunk];
        for (int i = 0; i < n; ++i) {
            const RowTap& r = taps[i];
            const Sum4 opacity = {r.opacity, r.opacity, r.opacity, r.opacity};
            if (passed >> i & 1u) continue;
            if (r.level) {
                // No rotation or shear: every pixel of the row reads one source row pair, so the
                // vertical half of the read is done once.
                if (r.empty) continue;
                if (r.row.top && r.row.bottom) {
                    // Both rows present: a read whose two columns lie inside the source needs neither
                    // folding nor a bounds check; the rest takes the full read.
                    for (int j = j1; j < j2; ++j) {
                        const double qx = 0.5 + r.m00 * (us[j] - r.cx) + r.m01dy;
                        const double fx = X1 + qx * SW - 0.5;
                        if (fx >= X1 && fx < XLast) {
                            const int a = (detail::floorToInt(fx) - src.x1) * 4;
                            const float tx = static_cast<float>(fx - detail::floorToInt(fx));
                            sums[j] += mixAt(r.row.top + a, r.row.bottom + a, tx, r.row.ty) * opacity;
                        } else {
                            const fx::Rgba c = fx::bilinearAt<Mode>(src, r.row, qx);
                            sums[j] += Sum4{c.r, c.g, c.b, c.a} * opacity;
                        }
                    }
                    continue;
                }
                for (int j = j1; j < j2; ++j) {
                    const fx::Rgba c = fx::bilinearAt<Mode>(src, r.row, 0.5 + r.m00 * (us[j] - r.cx) + r.m01dy);
                    sums[j] += Sum4{c.r, c.g, c.b, c.a} * opacity;
                }
                continue;
            }
            if (r.linear) {
                // Turned or sheared, unwarped: the reads step linearly along the row, so each group's first
                // position comes from the double formula and the rest from float steps.
                const auto locate = [&](const RowTap& t, Located& at) {
                    for (int g = 0; g < groups; ++g) {
                        const int j = g * kGroup;
                        const double dx = us[j] - t.cx;
                        const double fx = X1 + (0.5 + t.m00 * dx + t.m01dy) * SW - 0.5;
                        const double fy = Y1 + (0.5 + t.m10 * dx + t.m11dy) * SH - 0.5;
                        locateLinearGroup<F, I>(static_cast<float>(fx), t.stepX, static_cast<float>(fy), t.stepY,
                                                bounds, at.columns + j, at.rows + j, at.txs + j, at.tys + j);
                    }
                };
                const auto read = [&](const RowTap& t, const Located& at, int j) {
                    if (at.rows[j] >= 0) {
                        const float* p = readAt(src, at.rows[j], at.columns[j]);
                        return mixAt(p, p + src.rowStride, at.txs[j], at.tys[j]);
                    }
                    const double dx = us[j] - t.cx;
                    const fx::Rgba c =
                        fx::bilinearAt<Mode>(src, 0.5 + t.m00 * dx + t.m01dy, 0.5 + t.m10 * dx + t.m11dy);
                    return Sum4{c.r, c.g, c.b, c.a};
                };
                // With the next tap that reads linear too, both are read in one pass: each pixel adds the
                // first's read and then the second's, as one tap after the other does (the same bits), and
                // its sum is loaded and stored once.
                int k = i + 1;
                while (k < n && (passed >> k & 1u)) ++k;
                locate(r, located[0]);
                if (k < n && taps[k].linear) {
                    const RowTap& r2 = taps[k];
                    const Sum4 opacity2 = {r2.opacity, r2.opacity, r2.opacity, r2.opacity};
                    locate(r2, located[1]);
                    for (int j = j1; j < j2; ++j) {
                        Sum4 sum = sums[j];
                        sum += read(r, located[0], j) * opacity;
                        sum += read(r2, located[1], j) * opacity2;
                        sums[j] = sum;
                    }
                    i = k;
                    continue;
                }
                for (int j = j1; j < j2; ++j) sums[j] += read(r, located[0], j) * opacity;
                continue;
            }
            if (Shock && r.warpOutput) {
                for (int j = j1; j < j2; ++j) {
                    wxs[j] = static_cast<float>(us[j]);
                    wys[j] = static_cast<float>(v);
                }
                fx::shockWarpPoints(f.shocks[i], wxs + j1, wys + j1, wxs + j1, wys + j1, m, f.shockMath);
                for (int j = j1; j < j2; ++j) {
                    const double dx = wxs[j] - r.cx;
                    const double dy = wys[j] - r.cy;
                    qxs[j] = 0.5 + r.m00 * dx + r.m01 * dy;
                    qys[j] = 0.5 + r.m10 * dx + r.m11 * dy;
                }
            } else {
                for (int j = j1; j < j2; ++j) {
                    const double dx = us[j] - r.cx;
                    qxs[j] = 0.5 + r.m00 * dx + r.m01dy;
                    qys[j] = 0.5 + r.m10 * dx + r.m11dy;
                }
            }
            if (Shock && r.warpSource) {
                for (int j = j1; j < j2; ++j) {
                    wxs[j] = static_cast<float>(qxs[j]);
                    wys[j] = static_cast<float>(qys[j]);
                }
                fx::shockWarpPoints(f.shocks[i], wxs + j1, wys + j1, wxs + j1, wys + j1, m, f.shockMath);
                for (int j = j1; j < j2; ++j) {
                    qxs[j] = wxs[j];
                    qys[j] = wys[j];
                }
            }
            // A read whose four neighbours lie inside the source is the same in every edge mode and needs
            // neither folding nor bounds checks; only the others take the full read.
            if (floatReads) {
                // The positions rounded to float once, then located in lanes; the lanes outside the
                // rendered columns read nothing.
                for (int j = 0; j < j1; ++j) wxs[j] = wys[j] = -1.0f;
                for (int j = j1; j < j2; ++j) {
                    wxs[j] = static_cast<float>(X1 + qxs[j] * SW - 0.5);
                    wys[j] = static_cast<float>(Y1 + qys[j] * SH - 0.5);
                }
                for (int j = j2; j < groups * kGroup; ++j) wxs[j] = wys[j] = -1.0f;
                for (int g = 0; g < groups; ++g) {
                    const int j = g * kGroup;
                    locateGroup<F, I>(wxs + j, wys + j, bounds, columns + j, rows + j, txs + j, tys + j);
                }
            } else {
                for (int j = j1; j < j2; ++j) {
                    const double fx = X1 + qxs[j] * SW - 0.5;
                    const double fy = Y1 + qys[j] * SH - 0.5;
                    const bool in = (fx >= X1) & (fx < XLast) & (fy >= Y1) & (fy < YLast);
                    const double hx = in ? fx : X1, hy = in ? fy : Y1;
                    const int x0 = detail::floorToInt(hx), y0 = detail::floorToInt(hy);
                    txs[j] = static_cast<float>(hx - x0);
                    tys[j] = static_cast<float>(hy - y0);
                    columns[j] = (x0 - src.x1) * 4;
                    rows[j] = in ? y0 - src.y1 : -1;
                }
            }
            for (int j = j1; j < j2; ++j) {
                if (rows[j] >= 0) {
                    const float* p = readAt(src, rows[j], columns[j]);
                    sums[j] += mixAt(p, p + src.rowStride, txs[j], tys[j]) * opacity;
                } else {
                    const fx::Rgba c = fx::bilinearAt<Mode>(src, qxs[j], qys[j]);
                    sums[j] += Sum4{c.r, c.g, c.b, c.a} * opacity;
                }
            }
        }
        // Taps do not renormalise by their opacities: alpha is averaged like the colours.
        float* o = out.pixel(x0, y);
        Sum4 check = {0.0f, 0.0f, 0.0f, 0.0f};  // stays +0 while every result is finite
        for (int j = j1; j < j2; ++j, o += 4) {
            const Sum4 result = averageOf(sums[j], n, floatReads);
            check += result - result;
            std::memcpy(o, &result, sizeof result);
        }
        // A source that is not well behaved: the pixels it spoiled are read again, well behaved.
        if (anyNonFinite(check))
            for (int j = j1; j < j2; ++j)
                if (anyNonFinite(averageOf(sums[j], n, floatReads)))
                    wellBehavedPixel<Mode, Shock>(f, src, out, base + j, y, passed, taps, floatReads, bounds);
    }
}

template <int Mode, bool Wide>
KINOVA_ALWAYS_INLINE void blockRows(const ResampleFrame& f, const fx::ImageView& src, const OutputImage& out, int y1,
                                    int y2, int x1, int x2, const TapMask* blank)
{
    // The normalised output coordinate of every column the strip's chunks take, from the first column of
    // the first chunk's first group on: the same for every row.
    double us[kResampleStripColumns + 2 * kGroup];
    const int lead = ((x1 - out.x1) % kGroup + kGroup) % kGroup;
    const double W = out.x2 - out.x1;
    const int columns = (x2 - x1 + lead + kGroup - 1) / kGroup * kGroup;
    for (int j = 0; j < columns; ++j) us[j] = (x1 - lead + j - out.x1 + 0.5) / W;
    for (int y = y1; y < y2; ++y) {
        if (f.anyShock) {
            rowKernel<Mode, true, Wide>(f, src, out, y, x1, x2, blank, us);
        } else {
            rowKernel<Mode, false, Wide>(f, src, out, y, x1, x2, blank, us);
        }
    }
}

template <int Mode>
void blockRowsNarrow(const ResampleFrame& f, const fx::ImageView& src, const OutputImage& out, int y1, int y2, int x1,
                     int x2, const TapMask* blank)
{
    blockRows<Mode, false>(f, src, out, y1, y2, x1, x2, blank);
}

#if KINOVA_WIDE_REGISTERS
// The same lane operations built for wide registers (no fused multiply-adds: the library builds with
// -ffp-contract=off), eight lanes a step: the same bits as the four-lane form.
template <int Mode>
__attribute__((target("avx2"), flatten)) void blockRowsWide(const ResampleFrame& f, const fx::ImageView& src,
                                                            const OutputImage& out, int y1, int y2, int x1, int x2,
                                                            const TapMask* blank)
{
    blockRows<Mode, true>(f, src, out, y1, y2, x1, x2, blank);
}
#endif

// Rows [y1, y2) of the strip of columns [x1, x2), at most kResampleStripColumns wide: which taps read only
// zeros is asked once for the block, then, for the taps that may read something, for each chunk.
template <int Mode>
void blockForMode(const ResampleFrame& f, const fx::ImageView& src, const OutputImage& out, int y1, int y2, int x1,
                  int x2)
{
    // Taps of opacity exactly 0 add nothing: x * 0 is +-0, and a sum that starts at +0 is never -0, so
    // adding +-0 changes no bit. (A non-finite read times 0 is a NaN, which sends the pixel to the
    // well-behaved read, whose reads are finite: there too the tap adds +-0.)
    TapMask unseen = 0;
    for (int i = 0; i < f.samples; ++i)
        if (f.taps[static_cast<size_t>(i)].opacity == 0.0f) unseen |= 1u << i;
    TapMask blank[kResampleStripColumns / kChunk];
    for (TapMask& b : blank) b = unseen;
    if (f.sourceCells) {
        const TapMask whole = blankTaps(f, out, x1, x2, y1, y2, unseen);
        const TapMask all = f.samples >= 32 ? ~0u : (1u << f.samples) - 1u;
        for (int x = x1, c = 0; x < x2; x += kChunk, ++c)
            blank[c] = x2 - x1 <= kChunk || whole == all
                           ? whole
                           : blankTaps(f, out, x, std::min(x + kChunk, x2), y1, y2, whole);
    }
#if KINOVA_WIDE_REGISTERS
    if (f.wideLanes) {
        blockRowsWide<Mode>(f, src, out, y1, y2, x1, x2, blank);
        return;
    }
#endif
    blockRowsNarrow<Mode>(f, src, out, y1, y2, x1, x2, blank);
}

}  // namespace

void resampleBlock(const ResampleFrame& frame, const fx::ImageView& source, const OutputImage& out, int y1, int y2,
                   int x1, int x2)
{
    if (x2 <= x1 || y2 <= y1 || out.x2 <= out.x1 || out.y2 <= out.y1) return;
    for (int x = x1; x < x2; x += kResampleStripColumns) {
        const int xEnd = std::min(x + kResampleStripColumns, x2);
        switch (frame.edgeMode) {
        case fx::edgeExtend: blockForMode<fx::edgeExtend>(frame, source, out, y1, y2, x, xEnd); break;
        case fx::edgeMirror: blockForMode<fx::edgeMirror>(frame, source, out, y1, y2, x, xEnd); break;
        default: blockForMode<fx::edgeTransparent>(frame, source, out, y1, y2, x, xEnd); break;
        }
    }
}

}  // namespace kinova::render
