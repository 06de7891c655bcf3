#include "fx/GlowStages.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "fx/EdgeSampler.h"
#include "fx/GlowMath.h"
#include "fx/GlowPower.h"
#include "fx/WideRegisters.h"

namespace kinova::fx {
namespace {

constexpr long long kPixelsPerBand = 4096;

// Softness floor: a NaN takes it too.
float softnessOf(const GlowUniforms& u) { return u.softness > 0.1f ? u.softness : 0.1f; }

// pow(max(v, 0), e) in the range where an exact zero weight times it is still an exact zero.
constexpr float kTameColour = 1000.0f;

float selectionLevel(int channel, float r, float g, float b, float a) {
    switch (channel) {
        case 1: return r;
        case 2: return g;
        case 3: return b;
        case 4: return a;
        default: return luminance709(r, g, b);
    }
}

__attribute__((always_inline)) inline void extractBody(const float* frame, float* seed, const GlowUniforms& u,
                                                       GlowPower power, int begin, int end) {
    const long long w = u.width, h = u.height, sw = u.smallWidth, sh = u.smallHeight;
    const float inv = 1.0f / softnessOf(u);
    const bool linear = inv == 1.0f;  // pow(v, 1) is v exactly
    const float range = std::max(1e-6f, u.high - u.low);
    // One frame row at a time: the colours of the selected pixels are gathered, raised to the power
    // together, then added to their blocks in the order of a plain loop over each block's pixels.
    std::vector<float> colour(static_cast<size_t>(w) * 3);
    std::vector<float> weight(static_cast<size_t>(w));  // alpha times selection
    std::vector<float> a(static_cast<size_t>(w));
    std::vector<unsigned char> skip(static_cast<size_t>(w));
    std::vector<float> acc(static_cast<size_t>(sw) * 4);
    for (int sy = begin; sy < end; ++sy) {
        const long long y0 = sy * h / sh, y1 = (sy + 1) * h / sh;
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (long long y = y0; y < y1; ++y) {
            const float* p = frame + y * w * 4;
            size_t used = 0;  // colours gathered, three per selected pixel
            for (long long x = 0; x < w; ++x, p += 4) {
                const float alpha = clamp01f(p[3]);
                float rgb[3] = {0.0f, 0.0f, 0.0f};
                if (alpha > 1e-6f) {
                    rgb[0] = p[0] / alpha;
                    rgb[1] = p[1] / alpha;
                    rgb[2] = p[2] / alpha;
                }
                const float level = selectionLevel(u.channel, rgb[0], rgb[1], rgb[2], alpha);
                const float m = smoothstepf(clamp01f((level - u.low) / range));
                a[x] = alpha;
                weight[x] = m;
                // A pixel outside the selection adds an exact zero: skip its powers.
                skip[x] = alpha * m == 0.0f && std::fabs(rgb[0]) <= kTameColour && std::fabs(rgb[1]) <= kTameColour &&
                          std::fabs(rgb[2]) <= kTameColour;
                if (skip[x]) continue;
                for (int k = 0; k < 3; ++k) colour[used + k] = std::max(rgb[k], 0.0f);
                used += 3;
            }
            if (!linear) glowPowers(colour.data(), static_cast<long long>(used), inv, power);
            used = 0;
            for (long long sx = 0; sx < sw; ++sx) {
                const long long x0 = sx * w / sw, x1 = (sx + 1) * w / sw;
                float* out = &acc[static_cast<size_t>(sx) * 4];
                for (long long x = x0; x < x1; ++x) {
                    const float am = a[x] * weight[x];
                    out[3] += am;
                    if (skip[x]) continue;
                    const float* c = colour.data() + used;
                    used += 3;
                    for (int k = 0; k < 3; ++k) out[k] += c[k] * a[x] * weight[x];
                }
            }
        }
        for (long long sx = 0; sx < sw; ++sx) {
            const long long x0 = sx * w / sw, x1 = (sx + 1) * w / sw;
            const long long count = (x1 - x0) * (y1 - y0);
            const float n = static_cast<float>(count > 1 ? count : 1);
            float* out = seed + (static_cast<long long>(sy) * sw + sx) * 4;
            for (int c = 0; c < 4; ++c) out[c] = acc[static_cast<size_t>(sx) * 4 + c] / n;
        }
    }
}

struct Kernel {
    int radius = 0;
    float weight[257] = {};  // weight of offset i at index i + radius
    float total = 0.0f;
};

Kernel gaussian(const GlowUniforms& u) {
    Kernel k;
    const float s = glowBlurSigma(u.sigma);
    k.radius = glowBlurRadius(u.sigma);
    for (int i = -k.radius; i <= k.radius; ++i) {
        k.weight[i + k.radius] = std::exp(-0.5f * static_cast<float>(i * i) / (s * s));
        k.total += k.weight[i + k.radius];
    }
    return k;
}

// Both passes accumulate each pixel over offsets -r .. r in increasing order, whole rows at a time.
void blurRows(const float* in, float* out, const GlowUniforms& u, const Kernel& k, bool vertical, int begin,
              int end) {
    const int sw = u.smallWidth, sh = u.smallHeight, r = k.radius;
    const std::ptrdiff_t rowFloats = static_cast<std::ptrdiff_t>(sw) * 4;
    for (int y = begin; y < end; ++y) {
        float* acc = out + y * rowFloats;
        for (std::ptrdiff_t f = 0; f < rowFloats; ++f) acc[f] = 0.0f;
        for (int i = -r; i <= r; ++i) {
            const float w = k.weight[i + r];
            if (vertical) {
                if (y + i < 0 || y + i >= sh) continue;
                const float* src = in + (y + i) * rowFloats;
                for (std::ptrdiff_t f = 0; f < rowFloats; ++f) acc[f] += w * src[f];
            } else {
                const int lo = i < 0 ? -i : 0, hi = i > 0 ? sw - i : sw;
                if (lo >= hi) continue;
                const float* src = in + y * rowFloats + static_cast<std::ptrdiff_t>(i) * 4;
                for (std::ptrdiff_t f = lo * 4; f < static_cast<std::ptrdiff_t>(hi) * 4; ++f) acc[f] += w * src[f];
            }
        }
        for (std::ptrdiff_t f = 0; f < rowFloats; ++f) acc[f] = acc[f] / k.total;
    }
}

using Float4 = detail::Float4;

// Lane-wise forms of the scalar helpers, with the same comparisons (and so the same NaN handling).
inline Float4 max4(Float4 a, Float4 b) { return a < b ? b : a; }                 // std::max(a, b)
inline Float4 clamp01x4(Float4 v) {
    const Float4 zero = {0.0f, 0.0f, 0.0f, 0.0f}, one = {1.0f, 1.0f, 1.0f, 1.0f};
    const Float4 low = v < zero ? zero : v;  // std::max(v, 0)
    return one < low ? one : low;            // std::min(., 1)
}
inline Float4 blend4(Float4 a, Float4 b, int mode) {
    if (mode == glowAdd) return a + b;
    if (mode == glowMaximum) return max4(a, b);
    return a + b - clamp01x4(a) * clamp01x4(b);
}

// Four neighbours around floor(pos) weighted by the fractional parts, summed in the order
// (x0, y0), (x0 + 1, y0), (x0, y0 + 1), (x0 + 1, y0 + 1); neighbours outside add nothing.
struct Footprint {
    int x0 = 0, y0 = 0;
    float w00 = 0.0f, w10 = 0.0f, w01 = 0.0f, w11 = 0.0f;
};

inline Float4 sampleSmall(const float* img, int sw, int sh, const Footprint& f) {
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

// The extract's compression of the colour is undone in two steps around a batch of powers: the
// un-premultiplied colour clamped at zero (what gets raised to the power softness), then the
// premultiplication by the sample's alpha.
inline Float4 compressed(Float4 v) {
    if (v[3] > 1e-6f) {
        const Float4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
        const Float4 q = v / v[3];
        return q < zero ? zero : q;  // std::max(q, 0)
    }
    return Float4{0.0f, 0.0f, 0.0f, 0.0f};
}

inline Float4 expanded(Float4 v, const float* p) {
    if (v[3] > 1e-6f) return Float4{p[0] * v[3], p[1] * v[3], p[2] * v[3], v[3]};
    return Float4{0.0f, 0.0f, 0.0f, v[3]};
}

__attribute__((always_inline)) inline void compositeBody(const float* image, float* out, const float* seed,
                                                         const float* blurred, const GlowUniforms& u, GlowPower power,
                                                         int begin, int end) {
    const int w = u.width, h = u.height, sw = u.smallWidth, sh = u.smallHeight;
    const float soft = softnessOf(u);
    const bool linear = soft == 1.0f;
    // Tint, channel masks and the saturation act on colour only: alpha passes through them unchanged.
    const Float4 tint = {u.red * u.gain, u.green * u.gain, u.blue * u.gain, 1.0f};
    const Float4 process = {u.processRed, u.processGreen, u.processBlue, 1.0f};
    const Float4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    // Per row: the two samples of every pixel, then the colours of both raised to the power in one
    // batch (core then halo, three floats each per pixel), then the halo and the blend.
    std::vector<Float4> core(static_cast<size_t>(w)), diffuse(static_cast<size_t>(w));
    std::vector<float> powers(static_cast<size_t>(w) * 6);
    // The horizontal half of the footprints is the same on every row.
    std::vector<int> columnX0(static_cast<size_t>(w));
    std::vector<float> columnFx(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        const float posX = (static_cast<float>(x) + 0.5f) * static_cast<float>(sw) / static_cast<float>(w) - 0.5f;
        const float floorX = std::floor(posX);
        columnFx[x] = posX - floorX;
        columnX0[x] = static_cast<int>(floorX);
    }
    for (int y = begin; y < end; ++y) {
        const float posY = (static_cast<float>(y) + 0.5f) * static_cast<float>(sh) / static_cast<float>(h) - 0.5f;
        const float floorY = std::floor(posY);
        const float fy = posY - floorY;
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * w * 4;
        size_t used = 0;  // colours gathered: only samples with some alpha have any
        for (int x = 0; x < w; ++x) {
            const float fx = columnFx[x];
            Footprint f;
            f.x0 = columnX0[x];
            f.y0 = static_cast<int>(floorY);
            f.w00 = (1.0f - fx) * (1.0f - fy);
            f.w10 = fx * (1.0f - fy);
            f.w01 = (1.0f - fx) * fy;
            f.w11 = fx * fy;
            core[x] = sampleSmall(seed, sw, sh, f);
            diffuse[x] = sampleSmall(blurred, sw, sh, f);
            for (const Float4& v : {core[x], diffuse[x]})
                if (v[3] > 1e-6f) {
                    const Float4 q = compressed(v);
                    powers[used] = q[0];
                    powers[used + 1] = q[1];
                    powers[used + 2] = q[2];
                    used += 3;
                }
        }
        if (!linear) glowPowers(powers.data(), static_cast<long long>(used), soft, power);
        used = 0;
        for (int x = 0; x < w; ++x) {
            const Float4 A = expanded(core[x], powers.data() + used);
            used += core[x][3] > 1e-6f ? 3 : 0;
            const Float4 B = expanded(diffuse[x], powers.data() + used);
            used += diffuse[x][3] > 1e-6f ? 3 : 0;
            // A quarter of the sharp core, three quarters of the diffuse halo.
            Float4 halo = blend4(0.25f * A, 0.75f * B, u.glowMode) * u.exposure;
            const float L = luminance709(halo[0], halo[1], halo[2]);
            const Float4 sat = L + (halo - L) * u.saturation;
            const Float4 colour = zero < sat ? sat : zero;  // std::max(0, .)
            halo = Float4{colour[0], colour[1], colour[2], halo[3]};
            if (u.tint) halo = (u.tintMode == 1 ? Float4{L, L, L, halo[3]} : halo) * tint;
            halo *= process;
            const float coverage = clamp01f(
                std::max(std::max(halo[0], halo[1]), std::max(halo[2], u.processAlpha ? halo[3] : 0.0f)));
            const Float4 base = detail::load4(image + row + static_cast<std::ptrdiff_t>(x) * 4);
            Float4 result = u.only ? halo : blend4(base, halo, u.compositeMode);
            // The alpha grows where the halo spreads over transparency.
            result[3] = u.only ? coverage : screenBlend(base[3], coverage);
            result = base + (result - base) * u.opacity;
            result[3] = clamp01f(result[3]);
            std::memcpy(out + row + static_cast<std::ptrdiff_t>(x) * 4, &result, sizeof result);
        }
    }
}

// Each band is built twice: plainly, and for wide registers with the same IEEE operations (the
// library builds with -ffp-contract=off, so no fused multiply-adds): both give the same bits.
void extractRows(const float* frame, float* seed, const GlowUniforms& u, GlowPower power, int begin, int end) {
    extractBody(frame, seed, u, power, begin, end);
}

void compositeRows(const float* image, float* out, const float* seed, const float* blurred, const GlowUniforms& u,
                   GlowPower power, int begin, int end) {
    compositeBody(image, out, seed, blurred, u, power, begin, end);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void extractRowsWide(const float* frame, float* seed, const GlowUniforms& u,
                                                     GlowPower power, int begin, int end) {
    extractBody(frame, seed, u, power, begin, end);
}

__attribute__((target("avx2"))) void compositeRowsWide(const float* image, float* out, const float* seed,
                                                       const float* blurred, const GlowUniforms& u, GlowPower power,
                                                       int begin, int end) {
    compositeBody(image, out, seed, blurred, u, power, begin, end);
}
#else
void extractRowsWide(const float* frame, float* seed, const GlowUniforms& u, GlowPower power, int begin, int end) {
    extractRows(frame, seed, u, power, begin, end);
}
void compositeRowsWide(const float* image, float* out, const float* seed, const float* blurred, const GlowUniforms& u,
                       GlowPower power, int begin, int end) {
    compositeRows(image, out, seed, blurred, u, power, begin, end);
}
#endif

}  // namespace

void glowExtract(const float* frame, float* seed, const GlowUniforms& u, const RowExecutor& rows, GlowPower power) {
    if (u.width <= 0 || u.height <= 0 || u.smallWidth <= 0 || u.smallHeight <= 0) return;
    const int bands = bandsFor(static_cast<long long>(u.width) * u.height, 4 * kPixelsPerBand);
    const bool wide = wideRegisters();
    rows.forRows(u.smallHeight, bands, [&](int begin, int end) {
        if (wide)
            extractRowsWide(frame, seed, u, power, begin, end);
        else
            extractRows(frame, seed, u, power, begin, end);
    });
}

void glowBlur(const float* in, float* out, const GlowUniforms& u, bool vertical, const RowExecutor& rows) {
    if (u.smallWidth <= 0 || u.smallHeight <= 0) return;
    const Kernel k = gaussian(u);
    const long long work = static_cast<long long>(u.smallWidth) * u.smallHeight * (2 * k.radius + 1);
    rows.forRows(u.smallHeight, bandsFor(work, 16 * kPixelsPerBand),
                 [&](int begin, int end) { blurRows(in, out, u, k, vertical, begin, end); });
}

void glowComposite(const float* image, float* out, const float* seed, const float* blurred, const GlowUniforms& u,
                   const RowExecutor& rows, GlowPower power) {
    if (u.width <= 0 || u.height <= 0 || u.smallWidth <= 0 || u.smallHeight <= 0) return;
    const bool wide = wideRegisters();
    rows.forRows(u.height, bandsFor(static_cast<long long>(u.width) * u.height, kPixelsPerBand),
                 [&](int begin, int end) {
                     if (wide)
                         compositeRowsWide(image, out, seed, blurred, u, power, begin, end);
                     else
                         compositeRows(image, out, seed, blurred, u, power, begin, end);
                 });
}

}  // namespace kinova::fx
