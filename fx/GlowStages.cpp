#include "fx/GlowStages.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fx/EdgeSampler.h"
#include "fx/FiniteStore.h"
#include "fx/GlowMath.h"
#include "fx/GlowPower.h"
#include "fx/WideRegisters.h"

// The eight-lane forms are only ever inlined into code built for wide registers: no call passes one.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace kinova::fx {
namespace {

constexpr long long kPixelsPerBand = 4096;

// Softness floor: a NaN takes it too.
float softnessOf(const GlowUniforms& u) { return u.softness > 0.1f ? u.softness : 0.1f; }

// pow(max(v, 0), e) in the range where an exact zero weight times it is still an exact zero.
constexpr float kTameColour = 1000.0f;

using Float4 = detail::Float4;

// Lane-wise forms of the scalar helpers, with the same comparisons (and so the same NaN handling). V is a
// vector of floats: the four channels of one pixel, or one channel of several pixels side by side.
template <typename V>
KINOVA_ALWAYS_INLINE V maxLanes(V a, V b)
{  // std::max(a, b)
    return detail::select(a < b, b, a);
}
template <typename V>
KINOVA_ALWAYS_INLINE V clamp01Lanes(V v)
{
    const V zero = V{}, one = zero + 1.0f;
    const V low = detail::select(v < zero, zero, v);  // std::max(v, 0)
    return detail::select(one < low, one, low);       // std::min(., 1)
}
template <typename V>
KINOVA_ALWAYS_INLINE V blendLanes(V a, V b, int mode)
{
    if (mode == glowAdd) return a + b;
    if (mode == glowMaximum) return maxLanes(a, b);
    return a + b - clamp01Lanes(a) * clamp01Lanes(b);
}

template <typename V>
KINOVA_ALWAYS_INLINE V loadLanes(const float* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename V>
KINOVA_ALWAYS_INLINE void storeLanes(float* p, V v)
{
    std::memcpy(p, &v, sizeof v);
}

// True when the `floats` floats at p are all +0.
inline bool zeroBits(const float* p, std::ptrdiff_t floats)
{
    uint32_t bits = 0;
    for (std::ptrdiff_t i = 0; i < floats; ++i) {
        uint32_t v;
        std::memcpy(&v, p + i, sizeof v);
        bits |= v;
    }
    return bits == 0;
}

// True when the `floats` floats at p are all exactly 1: dividing by them changes nothing.
inline bool allOne(const float* p, std::ptrdiff_t floats)
{
    uint32_t bits = 0;
    for (std::ptrdiff_t i = 0; i < floats; ++i) {
        uint32_t v;
        std::memcpy(&v, p + i, sizeof v);
        bits |= v ^ 0x3f800000u;
    }
    return bits == 0;
}

// Four RGBA pixels as four channel vectors, or back: the 4 x 4 transpose.
KINOVA_ALWAYS_INLINE void transpose4(Float4& r0, Float4& r1, Float4& r2, Float4& r3)
{
    const Float4 t0 = detail::shuffleLanes<0, 4, 1, 5>(r0, r1), t1 = detail::shuffleLanes<2, 6, 3, 7>(r0, r1);
    const Float4 t2 = detail::shuffleLanes<0, 4, 1, 5>(r2, r3), t3 = detail::shuffleLanes<2, 6, 3, 7>(r2, r3);
    r0 = detail::shuffleLanes<0, 1, 4, 5>(t0, t2);
    r1 = detail::shuffleLanes<2, 3, 6, 7>(t0, t2);
    r2 = detail::shuffleLanes<0, 1, 4, 5>(t1, t3);
    r3 = detail::shuffleLanes<2, 3, 6, 7>(t1, t3);
}

// Pixels [0, n) of the RGBA row `p` into channels[c][i].
template <int Size>
KINOVA_ALWAYS_INLINE void toChannels(const float* p, int n, float (*channels)[Size])
{
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        Float4 r[4] = {detail::load4(p + i * 4), detail::load4(p + i * 4 + 4), detail::load4(p + i * 4 + 8),
                       detail::load4(p + i * 4 + 12)};
        transpose4(r[0], r[1], r[2], r[3]);
        for (int c = 0; c < 4; ++c) std::memcpy(channels[c] + i, &r[c], sizeof r[c]);
    }
    for (; i < n; ++i)
        for (int c = 0; c < 4; ++c) channels[c][i] = p[i * 4 + c];
}

// channels[c][i] of pixels [0, n) into the RGBA row `p`.
template <int Size>
KINOVA_ALWAYS_INLINE void fromChannels(const float (*channels)[Size], int n, float* p)
{
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        Float4 r[4] = {detail::load4(channels[0] + i), detail::load4(channels[1] + i), detail::load4(channels[2] + i),
                       detail::load4(channels[3] + i)};
        transpose4(r[0], r[1], r[2], r[3]);
        std::memcpy(p + i * 4, r, sizeof r);
    }
    for (; i < n; ++i)
        for (int c = 0; c < 4; ++c) p[i * 4 + c] = channels[c][i];
}

// Frame pixels selected together: their colours are raised to the power in one batch.
constexpr int kExtractBatch = 64;
// Reduced pixels accumulated at once: a reduced row is at most 512 wide.
constexpr int kExtractSpan = 512;

// One batch of frame pixels of a row, channel by channel: the colour raised to the power and its
// weight (alpha times the selection), then what each pixel adds to its block.
struct ExtractBatch {
    alignas(32) float rgba[4][kExtractBatch];
    alignas(32) float colour[3 * kExtractBatch];  // r, g, b, `lanes` values each
    alignas(32) float alpha[kExtractBatch];
    alignas(32) float weight[kExtractBatch];
    alignas(32) int32_t skip[kExtractBatch];
    alignas(32) float added[4][kExtractBatch];
};

// Selection of lanes [0, lanes): the un-premultiplied colour clamped at zero into `colour`, alpha and
// selection. A pixel outside the selection adds an exact zero: its colour is not raised (left at zero).
// True when some pixel has a colour to raise.
template <typename V, typename I>
KINOVA_ALWAYS_INLINE bool selectLanes(ExtractBatch& b, int lanes, const GlowUniforms& u, float range)
{
    constexpr int N = static_cast<int>(sizeof(V) / sizeof(float));
    const V zero = V{}, opaque = zero + 1e-6f, tame = zero + kTameColour;
    // Opaque pixels (alpha exactly 1, as in most footage) are their own un-premultiplied colour.
    const bool ones = allOne(b.rgba[3], lanes);
    I any = I{};
    for (int j = 0; j < lanes; j += N) {
        const V alpha = clamp01Lanes(loadLanes<V>(b.rgba[3] + j));
        const I keep = alpha > opaque;
        V rgb[3];
        for (int c = 0; c < 3; ++c)
            rgb[c] =
                ones ? loadLanes<V>(b.rgba[c] + j) : detail::select(keep, loadLanes<V>(b.rgba[c] + j) / alpha, zero);
        V level;
        switch (u.channel) {
        case 1: level = rgb[0]; break;
        case 2: level = rgb[1]; break;
        case 3: level = rgb[2]; break;
        case 4: level = alpha; break;
        default: level = 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
        }
        const V t = clamp01Lanes((level - u.low) / range);
        const V m = t * t * (3.0f - 2.0f * t);
        // |v| <= 1000 as std::fabs(v) <= 1000: a NaN fails it.
        const auto tameLane = [&](V v) -> I { return detail::select(v < zero, -v, v) <= tame; };
        const I skip = (alpha * m == zero) & tameLane(rgb[0]) & tameLane(rgb[1]) & tameLane(rgb[2]);
        any |= ~skip;
        storeLanes(b.alpha + j, alpha);
        storeLanes(b.weight + j, m);
        std::memcpy(b.skip + j, &skip, sizeof skip);
        for (int c = 0; c < 3; ++c)
            storeLanes(b.colour + c * lanes + j, detail::select(skip, zero, maxLanes(rgb[c], zero)));
    }
    bool anyRaised = false;
    for (int k = 0; k < N; ++k) anyRaised |= any[k] != 0;
    return anyRaised;
}

// What each pixel adds to its block: the raised colour times alpha times selection (nothing when
// skipped), and alpha times selection.
template <typename V, typename I>
KINOVA_ALWAYS_INLINE void addedLanes(ExtractBatch& b, int lanes)
{
    constexpr int N = static_cast<int>(sizeof(V) / sizeof(float));
    const V zero = V{};
    for (int j = 0; j < lanes; j += N) {
        const V alpha = loadLanes<V>(b.alpha + j), m = loadLanes<V>(b.weight + j);
        I skip;
        std::memcpy(&skip, b.skip + j, sizeof skip);
        for (int c = 0; c < 3; ++c)
            storeLanes(b.added[c] + j, detail::select(skip, zero, loadLanes<V>(b.colour + c * lanes + j) * alpha * m));
        storeLanes(b.added[3] + j, alpha * m);
    }
}

// Seed rows [begin, end): per frame row, batches of pixels are selected and raised to the power with the
// pixels as lanes of V (I: as many 32-bit integers), then added to their blocks one pixel after the other
// in the order of a plain loop over each block's pixels, four channels at once. A skipped pixel adds an
// exact +0 colour, which changes no sum (a sum starts at +0 and stays above -0).
template <typename V, typename I>
KINOVA_ALWAYS_INLINE void extractBody(const float* frame, float* seed, const GlowUniforms& u, GlowPower power,
                                      int begin, int end)
{
    constexpr int N = static_cast<int>(sizeof(V) / sizeof(float));
    constexpr int B = kExtractBatch;
    static_assert(B % N == 0, "batches hold whole vectors");
    const long long w = u.width, h = u.height, sw = u.smallWidth, sh = u.smallHeight;
    const float inv = 1.0f / softnessOf(u);
    const bool linear = inv == 1.0f;  // pow(v, 1) is v exactly
    const float range = std::max(1e-6f, u.high - u.low);
    ExtractBatch b;
    alignas(32) float acc[kExtractSpan * 4];
    alignas(32) float pixelAdded[kExtractBatch * 4];
    long long starts[kExtractSpan + 1];
    // A batch of +0 pixels is skipped whole when a +0 pixel is skipped and adds a +0 alpha (any finite
    // thresholds): adding +0 to a sum, which never holds -0, changes nothing.
    std::memset(&b, 0, sizeof b);
    selectLanes<V, I>(b, N, u, range);
    addedLanes<V, I>(b, N);
    const bool zeroAddsNothing = b.skip[0] != 0 && zeroBits(b.added[3], 1);
    for (int sy = begin; sy < end; ++sy) {
        const long long y0 = sy * h / sh, y1 = (sy + 1) * h / sh;
        for (long long first = 0; first < sw; first += kExtractSpan) {
            const long long last = std::min(sw, first + kExtractSpan);  // blocks [first, last)
            // Block sx starts at column sx * w / sw: starts[sx - first], by whole quotient and remainder.
            {
                long long q = first * w / sw, r = first * w % sw;
                for (long long k = 0; k <= last - first; ++k) {
                    starts[k] = q;
                    q += w / sw;
                    r += w % sw;
                    if (r >= sw) {
                        ++q;
                        r -= sw;
                    }
                }
            }
            const long long xBegin = starts[0], xEnd = starts[last - first];
            std::fill(acc, acc + (last - first) * 4, 0.0f);
            for (long long y = y0; y < y1; ++y) {
                const float* rowPixels = frame + y * w * 4;
                long long sx = first, blockEnd = starts[1];
                for (long long start = xBegin; start < xEnd; start += B) {
                    const int n = static_cast<int>(std::min<long long>(B, xEnd - start));
                    const int lanes = (n + N - 1) / N * N;
                    const float* p = rowPixels + start * 4;
                    if (zeroAddsNothing && zeroBits(p, static_cast<std::ptrdiff_t>(n) * 4)) continue;
                    toChannels(p, n, b.rgba);
                    for (int i = n; i < lanes; ++i)
                        for (int c = 0; c < 4; ++c) b.rgba[c][i] = 0.0f;
                    if (selectLanes<V, I>(b, lanes, u, range) && !linear) glowPowers(b.colour, 3LL * lanes, inv, power);
                    addedLanes<V, I>(b, lanes);
                    fromChannels(b.added, n, pixelAdded);
                    // The running sum of the current block: a skipped pixel's +0 colour changes none.
                    Float4 run = detail::load4(acc + (sx - first) * 4);
                    for (int i = 0; i < n; ++i) {
                        if (start + i >= blockEnd) {
                            std::memcpy(acc + (sx - first) * 4, &run, sizeof run);
                            do blockEnd = starts[++sx - first + 1];
                            while (start + i >= blockEnd);
                            run = detail::load4(acc + (sx - first) * 4);
                        }
                        run += detail::load4(pixelAdded + i * 4);
                    }
                    std::memcpy(acc + (sx - first) * 4, &run, sizeof run);
                }
            }
            for (long long sx = first; sx < last; ++sx) {
                const long long x0 = starts[sx - first], x1 = starts[sx - first + 1];
                const long long count = (x1 - x0) * (y1 - y0);
                const float n = static_cast<float>(count > 1 ? count : 1);
                float* out = seed + (static_cast<long long>(sy) * sw + sx) * 4;
                for (int c = 0; c < 4; ++c) out[c] = acc[(sx - first) * 4 + c] / n;
            }
        }
    }
}

struct Kernel {
    int radius = 0;
    float weight[257] = {};  // weight of offset i at index i + radius
    float total = 0.0f;
};

Kernel gaussian(const GlowUniforms& u)
{
    Kernel k;
    const float s = glowBlurSigma(u.sigma);
    k.radius = glowBlurRadius(u.sigma);
    for (int i = -k.radius; i <= k.radius; ++i) {
        k.weight[i + k.radius] = std::exp(-0.5f * static_cast<float>(i * i) / (s * s));
        k.total += k.weight[i + k.radius];
    }
    return k;
}

// Vectors of a blurred row summed together, held in registers over all the taps.
constexpr int kBlurVectors = 8;

// Both passes accumulate each value over offsets -r .. r in increasing order, neighbours outside the
// reduced image left out, then divide by the weight total. `len` floats from `f` of row y; with
// `Full`, kBlurVectors vectors of V whose taps all lie inside the row (or the column) in one go.
template <typename V, bool Full>
KINOVA_ALWAYS_INLINE void blurChunk(const float* in, float* out, int sw, int sh, const Kernel& k, bool vertical, int y,
                                    std::ptrdiff_t f, int len)
{
    constexpr int N = static_cast<int>(sizeof(V) / sizeof(float));
    const int r = k.radius;
    const std::ptrdiff_t rowFloats = static_cast<std::ptrdiff_t>(sw) * 4;
    const float* row = in + y * rowFloats + f;
    float* dst = out + y * rowFloats + f;
    // Taps [lo, hi] and the distance between two taps in floats.
    const int lo = vertical ? std::max(-r, -y) : -r, hi = vertical ? std::min(r, sh - 1 - y) : r;
    const std::ptrdiff_t step = vertical ? rowFloats : 4;
    if (Full) {
        V acc[kBlurVectors];
        for (int v = 0; v < kBlurVectors; ++v) acc[v] = V{};
        for (int i = lo; i <= hi; ++i) {
            const float w = k.weight[i + r];
            const float* src = row + i * step;
            for (int v = 0; v < kBlurVectors; ++v) acc[v] += w * loadLanes<V>(src + v * N);
        }
        for (int v = 0; v < kBlurVectors; ++v) storeLanes(dst + v * N, acc[v] / k.total);
        return;
    }
    float acc[kBlurVectors * 8] = {};
    const int x0 = static_cast<int>(f / 4);  // the horizontal pass reads pixels [x0, x0 + len / 4)
    for (int i = lo; i <= hi; ++i) {
        const float w = k.weight[i + r];
        const float* src = row + i * step;
        const int from = vertical ? 0 : (std::max(x0, -i) - x0) * 4;
        const int to = vertical ? len : (std::min(x0 + len / 4, sw - i) - x0) * 4;
        for (int j = from; j < to; ++j) acc[j] += w * src[j];
    }
    for (int j = 0; j < len; ++j) dst[j] = acc[j] / k.total;
}

template <typename V>
KINOVA_ALWAYS_INLINE void blurBody(const float* in, float* out, const GlowUniforms& u, const Kernel& k, bool vertical,
                                   int begin, int end)
{
    constexpr int chunk = kBlurVectors * static_cast<int>(sizeof(V) / sizeof(float));  // whole pixels
    static_assert(chunk % 4 == 0 && chunk <= kBlurVectors * 8, "chunks of whole pixels");
    const int sw = u.smallWidth, sh = u.smallHeight, r = k.radius;
    const std::ptrdiff_t rowFloats = static_cast<std::ptrdiff_t>(sw) * 4;
    for (int y = begin; y < end; ++y)
        for (std::ptrdiff_t f = 0; f < rowFloats; f += chunk) {
            const int len = static_cast<int>(std::min<std::ptrdiff_t>(chunk, rowFloats - f));
            const int x0 = static_cast<int>(f / 4), x1 = x0 + len / 4;
            const bool inside = vertical || (x0 - r >= 0 && x1 + r <= sw);
            if (len == chunk && inside)
                blurChunk<V, true>(in, out, sw, sh, k, vertical, y, f, len);
            else
                blurChunk<V, false>(in, out, sw, sh, k, vertical, y, f, len);
        }
}

void blurRows(const float* in, float* out, const GlowUniforms& u, const Kernel& k, bool vertical, int begin, int end)
{
    blurBody<Float4>(in, out, u, k, vertical, begin, end);
}

#if KINOVA_WIDE_REGISTERS
__attribute__((target("avx2"))) void blurRowsWide(const float* in, float* out, const GlowUniforms& u, const Kernel& k,
                                                  bool vertical, int begin, int end)
{
    blurBody<detail::Float8>(in, out, u, k, vertical, begin, end);
}
#else
void blurRowsWide(const float* in, float* out, const GlowUniforms& u, const Kernel& k, bool vertical, int begin,
                  int end)
{
    blurRows(in, out, u, k, vertical, begin, end);
}
#endif

// Four neighbours around floor(pos) weighted by the fractional parts, summed in the order
// (x0, y0), (x0 + 1, y0), (x0, y0 + 1), (x0 + 1, y0 + 1); neighbours outside add nothing.
struct Footprint {
    int x0 = 0, y0 = 0;
    float w00 = 0.0f, w10 = 0.0f, w01 = 0.0f, w11 = 0.0f;
};

inline Float4 sampleSmall(const float* img, int sw, int sh, const Footprint& f)
{
    if (f.x0 >= 0 && f.y0 >= 0 && f.x0 + 1 < sw && f.y0 + 1 < sh) {
        const float* p = img + (static_cast<std::ptrdiff_t>(f.y0) * sw + f.x0) * 4;
        const float* q = p + static_cast<std::ptrdiff_t>(sw) * 4;
        return f.w00 * detail::load4(p) + f.w10 * detail::load4(p + 4) + f.w01 * detail::load4(q) +
               f.w11 * detail::load4(q + 4);
    }
    Float4 out = {0.0f, 0.0f, 0.0f, 0.0f};
    const int xs[2] = {f.x0, f.x0 + 1}, ys[2] = {f.y0, f.y0 + 1};
    const float ws[2][2] = {{f.w00, f.w10}, {f.w01, f.w11}};
    for (int j = 0; j < 2; ++j) {
        if (ys[j] < 0 || ys[j] >= sh) continue;
        for (int i = 0; i < 2; ++i) {
            if (xs[i] < 0 || xs[i] >= sw) continue;
            out += ws[j][i] * detail::load4(img + (static_cast<std::ptrdiff_t>(ys[j]) * sw + xs[i]) * 4);
        }
    }
    return out;
}

// The seed's four floats at k, then the blur's.
template <typename V>
KINOVA_ALWAYS_INLINE V bothAt(const float* seed, const float* blurred, std::ptrdiff_t k)
{
    return detail::shuffleLanes<0, 1, 2, 3, 4, 5, 6, 7>(detail::load4(seed + k), detail::load4(blurred + k));
}

// The seed and blur samples of pixels [i, j), whose footprints all have the upper-left neighbour (x0, y0)
// inside the reduced image with its right and lower neighbours: per pixel the sums of sampleSmall, with
// the neighbours read once. With eight lanes both are summed at once, seed in the low half and blur in the
// high half: per lane the same operations. w00 .. w11 are the pixels' weights.
template <typename V>
KINOVA_ALWAYS_INLINE void sampleColumn(const float* seed, const float* blurred, int sw, int x0, int y0,
                                       const float* w00, const float* w10, const float* w01, const float* w11, int i,
                                       int j, Float4* core, Float4* halo)
{
    const std::ptrdiff_t at = (static_cast<std::ptrdiff_t>(y0) * sw + x0) * 4,
                         down = static_cast<std::ptrdiff_t>(sw) * 4;
    if constexpr (sizeof(V) == 8 * sizeof(float)) {
        const V p00 = bothAt<V>(seed, blurred, at), p10 = bothAt<V>(seed, blurred, at + 4);
        const V p01 = bothAt<V>(seed, blurred, at + down), p11 = bothAt<V>(seed, blurred, at + down + 4);
        for (int q = i; q < j; ++q) {
            const V s = w00[q] * p00 + w10[q] * p10 + w01[q] * p01 + w11[q] * p11;
            core[q] = detail::shuffleLanes<0, 1, 2, 3>(s, s);
            halo[q] = detail::shuffleLanes<4, 5, 6, 7>(s, s);
        }
    } else {
        const Float4 a00 = detail::load4(seed + at), a10 = detail::load4(seed + at + 4);
        const Float4 a01 = detail::load4(seed + at + down), a11 = detail::load4(seed + at + down + 4);
        const Float4 b00 = detail::load4(blurred + at), b10 = detail::load4(blurred + at + 4);
        const Float4 b01 = detail::load4(blurred + at + down), b11 = detail::load4(blurred + at + down + 4);
        for (int q = i; q < j; ++q) {
            core[q] = w00[q] * a00 + w10[q] * a10 + w01[q] * a01 + w11[q] * a11;
            halo[q] = w00[q] * b00 + w10[q] * b10 + w01[q] * b01 + w11[q] * b11;
        }
    }
}

// Pixels composited together: their samples, powers and results are held channel by channel.
constexpr int kCompositeBatch = 64;

// One batch of the composite, channel by channel: `core` and `diffuse` are the samples of the seed and of
// the blur, `powers` their un-premultiplied colours raised to the power softness (core r, g, b then halo
// r, g, b, `lanes` values each, read only where the sample's alpha passes 1e-6), `base` the frame pixels.
struct CompositeBatch {
    alignas(32) float core[4][kCompositeBatch];
    alignas(32) float diffuse[4][kCompositeBatch];
    alignas(32) float base[4][kCompositeBatch];
    alignas(32) float powers[6 * kCompositeBatch];
    alignas(32) float result[4][kCompositeBatch];
};

// The composite's per-frame values.
struct CompositeControls {
    float soft = 1.0f;
    float tint[3] = {1.0f, 1.0f, 1.0f};
    float process[3] = {1.0f, 1.0f, 1.0f};
};

CompositeControls compositeControls(const GlowUniforms& u)
{
    CompositeControls k;
    k.soft = softnessOf(u);
    // Tint, channel masks and the saturation act on colour only: alpha passes through them unchanged.
    const float tint[3] = {u.red * u.gain, u.green * u.gain, u.blue * u.gain};
    const float process[3] = {u.processRed, u.processGreen, u.processBlue};
    for (int c = 0; c < 3; ++c) {
        k.tint[c] = tint[c];
        k.process[c] = process[c];
    }
    return k;
}

// Un-premultiplied colours of the samples of lanes [0, lanes), clamped at zero, into `powers` (zero
// where the alpha does not pass 1e-6). selected[0] and selected[1]: whether some core sample, some halo
// sample passes.
template <typename V, typename I>
KINOVA_ALWAYS_INLINE void compressLanes(CompositeBatch& b, int lanes, bool selected[2])
{
    constexpr int N = static_cast<int>(sizeof(V) / sizeof(float));
    const V zero = V{}, opaque = zero + 1e-6f;
    for (int s = 0; s < 2; ++s) {
        const float(*sample)[kCompositeBatch] = s == 0 ? b.core : b.diffuse;
        // Samples of an opaque seed away from the border have an alpha of exactly 1: nothing to divide.
        const bool ones = allOne(sample[3], lanes);
        I any = I{};
        for (int j = 0; j < lanes; j += N) {
            const V alpha = loadLanes<V>(sample[3] + j);
            const I keep = alpha > opaque;
            any |= keep;
            for (int c = 0; c < 3; ++c) {
                const V q = ones ? loadLanes<V>(sample[c] + j) : loadLanes<V>(sample[c] + j) / alpha;
                // The choice against +0 as a mask of the bits, which compilers keep in vectors at every width
                // (a choice of a choice on comparisons can end up lane by lane).
                storeLanes(b.powers + (3 * s + c) * lanes + j,
                           detail::sameBits<V>(detail::sameBits<I>(maxLanes(q, zero)) & keep));
            }
        }
        selected[s] = false;
        for (int k = 0; k < N; ++k) selected[s] |= any[k] != 0;
    }
}

// Halo and blend of lanes [0, lanes) into `result`, each lane a pixel: per value the operations of the
// pixel on its own.
template <typename V, typename I>
KINOVA_ALWAYS_INLINE void finishLanes(CompositeBatch& b, int lanes, const GlowUniforms& u, const CompositeControls& k)
{
    constexpr int N = static_cast<int>(sizeof(V) / sizeof(float));
    const V zero = V{}, selected = zero + 1e-6f;
    for (int j = 0; j < lanes; j += N) {
        V halo[4];
        {
            // The colour expanded back: the powers times the sample's alpha.
            const V alphaA = loadLanes<V>(b.core[3] + j), alphaB = loadLanes<V>(b.diffuse[3] + j);
            const I keepA = alphaA > selected, keepB = alphaB > selected;
            for (int c = 0; c < 3; ++c) {
                const V A = detail::select(keepA, loadLanes<V>(b.powers + c * lanes + j) * alphaA, zero);
                const V B = detail::select(keepB, loadLanes<V>(b.powers + (3 + c) * lanes + j) * alphaB, zero);
                // A quarter of the sharp core, three quarters of the diffuse halo.
                halo[c] = blendLanes(0.25f * A, 0.75f * B, u.glowMode) * u.exposure;
            }
            halo[3] = blendLanes(0.25f * alphaA, 0.75f * alphaB, u.glowMode) * u.exposure;
        }
        const V L = 0.2126f * halo[0] + 0.7152f * halo[1] + 0.0722f * halo[2];
        for (int c = 0; c < 3; ++c) {
            const V sat = L + (halo[c] - L) * u.saturation;
            halo[c] = detail::select(zero < sat, sat, zero);  // std::max(0, .)
        }
        if (u.tint)
            for (int c = 0; c < 3; ++c) halo[c] = (u.tintMode == 1 ? L : halo[c]) * k.tint[c];
        for (int c = 0; c < 3; ++c) halo[c] *= k.process[c];
        const V coverage =
            clamp01Lanes(maxLanes(maxLanes(halo[0], halo[1]), maxLanes(halo[2], u.processAlpha ? halo[3] : zero)));
        V base[4];
        for (int c = 0; c < 4; ++c) base[c] = loadLanes<V>(b.base[c] + j);
        for (int c = 0; c < 3; ++c) {
            const V r = u.only ? halo[c] : blendLanes(base[c], halo[c], u.compositeMode);
            // Halos of huge values overflow: what is written stays a number.
            storeLanes(b.result[c] + j, finiteLanes(base[c] + (r - base[c]) * u.opacity));
        }
        // The alpha grows where the halo spreads over transparency.
        const V a = u.only ? coverage : base[3] + coverage - clamp01Lanes(base[3]) * clamp01Lanes(coverage);
        storeLanes(b.result[3] + j, finiteLanes(clamp01Lanes(base[3] + (a - base[3]) * u.opacity)));
    }
}

// True when pixels [x0, x1] of the reduced rows y0 and y0 + 1 (those inside the image) are all +0: every
// bilinear sample with its footprint there is then +0 too.
inline bool zeroNeighbours(const float* img, int sw, int sh, int y0, int x0, int x1)
{
    x0 = std::max(x0, 0);
    x1 = std::min(x1, sw - 1);
    if (x0 > x1) return true;
    for (int y = std::max(y0, 0); y <= std::min(y0 + 1, sh - 1); ++y)
        if (!zeroBits(img + (static_cast<std::ptrdiff_t>(y) * sw + x0) * 4,
                      static_cast<std::ptrdiff_t>(x1 - x0 + 1) * 4))
            return false;
    return true;
}

// The composite over rows [begin, end), kCompositeBatch pixels at a time: the two samples of every
// pixel, the colours of both raised to the power in one batch, then the halo and the blend with the
// pixels as lanes of V (I: as many 32-bit integers). Where the seed and the blur are zero around a
// batch its halo is that of zero samples, with nothing to sample or raise; where the frame is zero as
// well and a zero pixel under a zero halo stays zero (any finite controls), the batch is left as it is.
template <typename V, typename I>
KINOVA_ALWAYS_INLINE void compositeBody(const float* image, float* out, const float* seed, const float* blurred,
                                        const GlowUniforms& u, GlowPower power, int begin, int end)
{
    constexpr int N = static_cast<int>(sizeof(V) / sizeof(float));
    constexpr int B = kCompositeBatch;
    static_assert(B % N == 0, "batches hold whole vectors");
    const int w = u.width, h = u.height, sw = u.smallWidth, sh = u.smallHeight;
    const CompositeControls k = compositeControls(u);
    const bool linear = k.soft == 1.0f;
    CompositeBatch b;
    std::memset(&b, 0, sizeof b);
    finishLanes<V, I>(b, N, u, k);
    const bool zeroStaysZero =
        zeroBits(b.result[0], N) && zeroBits(b.result[1], N) && zeroBits(b.result[2], N) && zeroBits(b.result[3], N);
    // The horizontal halves of a batch's footprints, and the batch's samples pixel by pixel.
    struct Footprints {
        alignas(32) int32_t x0[B];
        alignas(32) float w00[B], w10[B], w01[B], w11[B];
    } f;
    struct Samples {
        Float4 core[B], halo[B];
    } samples;
    const auto column = [&](int x) {
        return (static_cast<float>(x) + 0.5f) * static_cast<float>(sw) / static_cast<float>(w) - 0.5f;
    };
    for (int y = begin; y < end; ++y) {
        const float posY = (static_cast<float>(y) + 0.5f) * static_cast<float>(sh) / static_cast<float>(h) - 0.5f;
        const float floorY = std::floor(posY);
        const float fy = posY - floorY;
        const int y0 = static_cast<int>(floorY);
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * w * 4;
        for (int start = 0; start < w; start += B) {
            const int n = std::min(B, w - start);
            const int lanes = (n + N - 1) / N * N;
            const float* pixels = image + row + static_cast<std::ptrdiff_t>(start) * 4;
            float* written = out + row + static_cast<std::ptrdiff_t>(start) * 4;
            const int xFirst = static_cast<int>(std::floor(column(start)));
            const int xLast = static_cast<int>(std::floor(column(start + n - 1))) + 1;
            const bool quiet =
                zeroNeighbours(seed, sw, sh, y0, xFirst, xLast) && zeroNeighbours(blurred, sw, sh, y0, xFirst, xLast);
            if (quiet && zeroStaysZero && zeroBits(pixels, static_cast<std::ptrdiff_t>(n) * 4)) {
                if (written != pixels) std::memset(written, 0, static_cast<size_t>(n) * 4 * sizeof(float));
                continue;
            }
            toChannels(pixels, n, b.base);
            if (quiet) {
                std::memset(b.core, 0, sizeof b.core);
                std::memset(b.diffuse, 0, sizeof b.diffuse);
            } else {
                // The footprints of the batch, lanes at a time: floor as the truncation, one lower
                // where that lies above (exact for the small positions here).
                for (int j = 0; j < lanes; j += N) {
                    V xs;
                    for (int q = 0; q < N; ++q) xs[q] = static_cast<float>(start + j + q);
                    const V posX = (xs + 0.5f) * static_cast<float>(sw) / static_cast<float>(w) - 0.5f;
                    const V truncated = detail::convertLanes<V>(detail::convertLanes<I>(posX));
                    const V floorX = detail::select(truncated > posX, truncated - 1.0f, truncated);
                    const V fx = posX - floorX;
                    const I x0 = detail::convertLanes<I>(floorX);
                    std::memcpy(f.x0 + j, &x0, sizeof x0);
                    storeLanes(f.w00 + j, (1.0f - fx) * (1.0f - fy));
                    storeLanes(f.w10 + j, fx * (1.0f - fy));
                    storeLanes(f.w01 + j, (1.0f - fx) * fy);
                    storeLanes(f.w11 + j, fx * fy);
                }
                // Pixels that share a footprint column read its four neighbours once.
                for (int i = 0; i < n;) {
                    const int x0 = f.x0[i];
                    int j = i + 1;
                    while (j < n && f.x0[j] == x0) ++j;
                    if (x0 >= 0 && y0 >= 0 && x0 + 1 < sw && y0 + 1 < sh)
                        sampleColumn<V>(seed, blurred, sw, x0, y0, f.w00, f.w10, f.w01, f.w11, i, j, samples.core,
                                        samples.halo);
                    else
                        for (int q = i; q < j; ++q) {
                            Footprint one;
                            one.x0 = x0;
                            one.y0 = y0;
                            one.w00 = f.w00[q];
                            one.w10 = f.w10[q];
                            one.w01 = f.w01[q];
                            one.w11 = f.w11[q];
                            samples.core[q] = sampleSmall(seed, sw, sh, one);
                            samples.halo[q] = sampleSmall(blurred, sw, sh, one);
                        }
                    i = j;
                }
                for (int i = 0; i < n; i += 4) {
                    Float4 sa[4] = {}, sb[4] = {};
                    for (int q = 0; q < 4 && i + q < n; ++q) {
                        sa[q] = samples.core[i + q];
                        sb[q] = samples.halo[i + q];
                    }
                    transpose4(sa[0], sa[1], sa[2], sa[3]);
                    transpose4(sb[0], sb[1], sb[2], sb[3]);
                    for (int c = 0; c < 4; ++c) {
                        std::memcpy(b.core[c] + i, &sa[c], sizeof sa[c]);
                        std::memcpy(b.diffuse[c] + i, &sb[c], sizeof sb[c]);
                    }
                }
            }
            for (int i = n; i < lanes; ++i)
                for (int c = 0; c < 4; ++c) b.core[c][i] = b.diffuse[c][i] = b.base[c][i] = 0.0f;
            bool selected[2];
            compressLanes<V, I>(b, lanes, selected);
            // The core's and the halo's colours are raised only where some sample is selected: the
            // halo spreads further than the core.
            for (int s = 0; s < 2; ++s)
                if (selected[s] && !linear) glowPowers(b.powers + 3 * s * lanes, 3LL * lanes, k.soft, power);
            finishLanes<V, I>(b, lanes, u, k);
            fromChannels(b.result, n, written);
        }
    }
}

// Each band is built twice: plainly, and for wide registers with the same IEEE operations (the
// library builds with -ffp-contract=off, so no fused multiply-adds): both give the same bits.
void extractRows(const float* frame, float* seed, const GlowUniforms& u, GlowPower power, int begin, int end)
{
    extractBody<Float4, detail::Int4>(frame, seed, u, power, begin, end);
}

void compositeRows(const float* image, float* out, const float* seed, const float* blurred, const GlowUniforms& u,
                   GlowPower power, int begin, int end)
{
    compositeBody<Float4, detail::Int4>(image, out, seed, blurred, u, power, begin, end);
}

#if KINOVA_WIDE_REGISTERS
__attribute__((target("avx2"))) void extractRowsWide(const float* frame, float* seed, const GlowUniforms& u,
                                                     GlowPower power, int begin, int end)
{
    extractBody<detail::Float8, detail::Int8>(frame, seed, u, power, begin, end);
}

__attribute__((target("avx2"))) void compositeRowsWide(const float* image, float* out, const float* seed,
                                                       const float* blurred, const GlowUniforms& u, GlowPower power,
                                                       int begin, int end)
{
    compositeBody<detail::Float8, detail::Int8>(image, out, seed, blurred, u, power, begin, end);
}

// Sixteen lanes on processors with 512-bit registers: per lane the same operations again (no fused
// multiply-adds either), so the same bits.
__attribute__((target("avx512f,avx512dq,avx512bw,avx512vl"))) void compositeRows16(const float* image, float* out,
                                                                                   const float* seed,
                                                                                   const float* blurred,
                                                                                   const GlowUniforms& u,
                                                                                   GlowPower power, int begin, int end)
{
    compositeBody<detail::Float16, detail::Int16>(image, out, seed, blurred, u, power, begin, end);
}
#else
void extractRowsWide(const float* frame, float* seed, const GlowUniforms& u, GlowPower power, int begin, int end)
{
    extractRows(frame, seed, u, power, begin, end);
}
void compositeRows16(const float* image, float* out, const float* seed, const float* blurred, const GlowUniforms& u,
                     GlowPower power, int begin, int end)
{
    compositeRows(image, out, seed, blurred, u, power, begin, end);
}
void compositeRowsWide(const float* image, float* out, const float* seed, const float* blurred, const GlowUniforms& u,
                       GlowPower power, int begin, int end)
{
    compositeRows(image, out, seed, blurred, u, power, begin, end);
}
#endif

}  // namespace

namespace {

// Rows [begin, end) of one axis of the blur, leaving out rows that can only be +0: a row of the horizontal
// pass whose input row is all +0, a row of the vertical pass whose input rows within the radius were all
// found +0 by the horizontal pass (`zeroRows`, one flag per row, which the horizontal pass fills). Such a
// row sums exact +0 products onto +0 and divides +0 by the weight total: it is written +0, the same bits.
// Without `zeroRows` the vertical pass blurs every row.
void blurBand(const float* in, float* out, const GlowUniforms& u, const Kernel& k, bool vertical, uint8_t* zeroRows,
              bool wide, int begin, int end)
{
    const int sw = u.smallWidth, sh = u.smallHeight;
    const std::ptrdiff_t rowFloats = static_cast<std::ptrdiff_t>(sw) * 4;
    const auto blur = [&](int from, int to) {
        if (from >= to) return;
        if (wide)
            blurRowsWide(in, out, u, k, vertical, from, to);
        else
            blurRows(in, out, u, k, vertical, from, to);
    };
    if (vertical && !zeroRows) {
        blur(begin, end);
        return;
    }
    int run = begin;  // first row of the rows still to blur
    for (int y = begin; y < end; ++y) {
        bool zero = true;
        if (vertical) {
            for (int i = std::max(0, y - k.radius); i <= std::min(sh - 1, y + k.radius) && zero; ++i)
                zero = zeroRows[i] != 0;
        } else {
            zero = zeroBits(in + y * rowFloats, rowFloats);
            if (zeroRows) zeroRows[y] = zero ? 1 : 0;
        }
        if (!zero) continue;
        blur(run, y);
        std::memset(out + y * rowFloats, 0, static_cast<size_t>(rowFloats) * sizeof(float));
        run = y + 1;
    }
    blur(run, end);
}

// The seed rows of each band, then, when `blurH` is given, their horizontal blur: a row of it reads the
// seed row of the same index only.
void extractBands(const float* frame, float* seed, float* blurH, uint8_t* zeroRows, const GlowUniforms& u,
                  const RowExecutor& rows, GlowPower power)
{
    if (u.width <= 0 || u.height <= 0 || u.smallWidth <= 0 || u.smallHeight <= 0) return;
    const int bands = bandsFor(static_cast<long long>(u.width) * u.height, 4 * kPixelsPerBand);
    const bool wide = wideRegisters();
    const Kernel k = gaussian(u);
    rows.forRows(u.smallHeight, bands, [&](int begin, int end) {
        if (wide)
            extractRowsWide(frame, seed, u, power, begin, end);
        else
            extractRows(frame, seed, u, power, begin, end);
        if (blurH) blurBand(seed, blurH, u, k, false, zeroRows, wide, begin, end);
    });
}

}  // namespace

void glowExtract(const float* frame, float* seed, const GlowUniforms& u, const RowExecutor& rows, GlowPower power)
{
    extractBands(frame, seed, nullptr, nullptr, u, rows, power);
}

void glowExtractBlurred(const float* frame, float* seed, float* blurH, const GlowUniforms& u, const RowExecutor& rows,
                        GlowPower power, uint8_t* zeroRows)
{
    extractBands(frame, seed, blurH, zeroRows, u, rows, power);
}

void glowBlur(const float* in, float* out, const GlowUniforms& u, bool vertical, const RowExecutor& rows,
              uint8_t* zeroRows)
{
    if (u.smallWidth <= 0 || u.smallHeight <= 0) return;
    const Kernel k = gaussian(u);
    const long long work = static_cast<long long>(u.smallWidth) * u.smallHeight * (2 * k.radius + 1);
    const bool wide = wideRegisters();
    rows.forRows(u.smallHeight, bandsFor(work, 16 * kPixelsPerBand),
                 [&](int begin, int end) { blurBand(in, out, u, k, vertical, zeroRows, wide, begin, end); });
}

namespace detail {

bool compositeLanesRun(CompositeLanes lanes)
{
    switch (lanes) {
    case CompositeLanes::plain: return true;
    case CompositeLanes::wide: return wideRegisters();
    case CompositeLanes::sixteen: return sixteenLaneRegisters();
    }
    return false;
}

void glowCompositeOn(CompositeLanes lanes, const float* image, float* out, const float* seed, const float* blurred,
                     const GlowUniforms& u, const RowExecutor& rows, GlowPower power)
{
    if (u.width <= 0 || u.height <= 0 || u.smallWidth <= 0 || u.smallHeight <= 0) return;
    rows.forRows(u.height, bandsFor(static_cast<long long>(u.width) * u.height, kPixelsPerBand),
                 [&](int begin, int end) {
                     switch (lanes) {
                     case CompositeLanes::sixteen:
                         compositeRows16(image, out, seed, blurred, u, power, begin, end);
                         return;
                     case CompositeLanes::wide:
                         compositeRowsWide(image, out, seed, blurred, u, power, begin, end);
                         return;
                     case CompositeLanes::plain: compositeRows(image, out, seed, blurred, u, power, begin, end); return;
                     }
                 });
}

}  // namespace detail

void glowComposite(const float* image, float* out, const float* seed, const float* blurred, const GlowUniforms& u,
                   const RowExecutor& rows, GlowPower power)
{
    using detail::CompositeLanes;
    const CompositeLanes lanes = sixteenLaneRegisters() ? CompositeLanes::sixteen
                                 : wideRegisters()      ? CompositeLanes::wide
                                                        : CompositeLanes::plain;
    detail::glowCompositeOn(lanes, image, out, seed, blurred, u, rows, power);
}

}  // namespace kinova::fx
