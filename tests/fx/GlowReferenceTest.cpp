// The glow against a plain, pixel-by-pixel version of the algorithm written in the order its steps are
// stated: the optimised stages (batched powers, lanes of pixels, skipped zero regions, bands) must give
// the same bits for every control, image and power mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "TestImages.h"
#include "fx/GlowCPU.h"
#include "fx/GlowMath.h"
#include "fx/GlowStages.h"
#include "fx/GlowUniforms.h"

namespace kinova::fx {
namespace {

// Four floats without padding, so a vector of Rgba has the same memory layout as the flat RGBA
// buffers of the stages and can be compared with them by memcmp. The zero start lets each loop
// below use it as a running sum.
struct Rgba {
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// One value raised as the product raises it: each power depends on its own value only, so a batch of
// one gives the bits of any batch.
float power(float x, float y, GlowPower mode)
{
    glowPowers(&x, 1, y, mode);
    return x;
}

// Takes the colour already divided by alpha, and the clamped alpha. Channel 0 and values outside 1
// to 4 fall to the luminance.
float levelOf(int channel, const float* rgb, float a)
{
    switch (channel) {
    case 1: return rgb[0];
    case 2: return rgb[1];
    case 3: return rgb[2];
    case 4: return a;
    default: return luminance709(rgb[0], rgb[1], rgb[2]);
    }
}

// Averages each block of frame pixels into one seed pixel. Colour is unpremultiplied, raised to 1
// / softness and weighted again by alpha and selection; the seed's alpha is the alpha times the
// selection. The average is thus taken over compressed colour, which expand later raises back.
std::vector<Rgba> referenceExtract(const std::vector<float>& frame, const GlowUniforms& u, GlowPower mode)
{
    const long long w = u.width, h = u.height, sw = u.smallWidth, sh = u.smallHeight;
    // The floor of 0.1 keeps the exponent 1 / soft finite, at most 10. referenceGlow applies the
    // same floor before expand, so that the two exponents stay reciprocal.
    const float soft = std::max(u.softness, 0.1f);
    const float inv = 1.0f / soft;
    std::vector<Rgba> seed(static_cast<size_t>(sw * sh));
    for (long long sy = 0; sy < sh; ++sy)
        for (long long sx = 0; sx < sw; ++sx) {
            Rgba sum;
            long long count = 0;
            // Each block ends where the next begins, so the blocks cover the frame without gap or
            // overlap, though their sizes differ: 513 columns reduced to 257 give block 0 column 0
            // only (513 / 257 = 1) and block 1 columns 1 and 2 (1026 / 257 = 3).
            for (long long y = sy * h / sh; y < (sy + 1) * h / sh; ++y)
                for (long long x = sx * w / sw; x < (sx + 1) * w / sw; ++x) {
                    const float* p = &frame[static_cast<size_t>((y * w + x) * 4)];
                    const float a = clamp01f(p[3]);
                    float rgb[3] = {0.0f, 0.0f, 0.0f};
                    // At an alpha of 1e-6 or less the colour stays black, which avoids a division
                    // by zero; the level is then taken from that black.
                    if (a > 1e-6f)
                        for (int c = 0; c < 3; ++c) rgb[c] = p[c] / a;
                    // The divisor is at least 1e-6, so equal thresholds give a very steep ramp
                    // instead of a division by zero: a level equal to low gives 0, one 1e-5 above
                    // it is clamped to 1.
                    const float m =
                        smoothstepf(clamp01f((levelOf(u.channel, rgb, a) - u.low) / std::max(1e-6f, u.high - u.low)));
                    for (int c = 0; c < 3; ++c) {
                        // The argument order matters for the bits: std::max returns its first
                        // argument when the comparison is false, so a NaN colour stays NaN here
                        // and reaches the sum. With the arguments swapped it would become 0.
                        const float base = std::max(rgb[c], 0.0f);
                        // The products are taken from left to right, the power by a and then by m.
                        // Float multiplication is not associative, so grouping a * m first could
                        // change the last bit.
                        sum.v[c] += (inv == 1.0f ? base : power(base, inv, mode)) * a * m;
                    }
                    sum.v[3] += a * m;
                    ++count;
                }
            // With no pixel in the block the divisor is 1, and the seed pixel stays zero instead
            // of becoming 0 / 0.
            const float n = static_cast<float>(std::max(1LL, count));
            for (int c = 0; c < 4; ++c) seed[static_cast<size_t>(sy * sw + sx)].v[c] = sum.v[c] / n;
        }
    return seed;
}

// One direction of a separable Gaussian. The sum over the neighbours that exist is divided by the
// total of all weights, so the missing ones count as transparent black and the image fades at its
// border.
std::vector<Rgba> referenceBlur(const std::vector<Rgba>& in, const GlowUniforms& u, bool vertical)
{
    const int sw = u.smallWidth, sh = u.smallHeight;
    const float s = std::max(0.01f, std::isnan(u.sigma) ? 0.0f : u.sigma);
    // The cap is applied while the value is still a float, so a huge sigma cannot overflow the
    // conversion to int. Sigma 14.58 gives ceil(43.74) = 44; the smallest sigma, 0.01, gives 1.
    const int r = static_cast<int>(std::min(128.0f, std::ceil(3.0f * s)));
    std::vector<float> weights;
    float total = 0.0f;
    for (int i = -r; i <= r; ++i) {
        // Summing from -r to r fixes the rounding of the total. At sigma 0.01 the neighbours'
        // exponent is about -5000, which underflows to a weight of 0; the total is then 1 and
        // finite pixels pass unchanged.
        weights.push_back(std::exp(-0.5f * static_cast<float>(i * i) / (s * s)));
        total += weights.back();
    }
    std::vector<Rgba> out(in.size());
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            Rgba sum;
            for (int i = -r; i <= r; ++i) {
                const int nx = vertical ? x : x + i, ny = vertical ? y + i : y;
                if (nx < 0 || nx >= sw || ny < 0 || ny >= sh) continue;
                for (int c = 0; c < 4; ++c) sum.v[c] += weights[static_cast<size_t>(i + r)] * in[ny * sw + nx].v[c];
            }
            for (int c = 0; c < 4; ++c) out[y * sw + x].v[c] = sum.v[c] / total;
        }
    return out;
}

// Bilinear sample with the four neighbours in the order (x0, y0), (x0 + 1, y0), (x0, y0 + 1),
// (x0 + 1, y0 + 1), those outside the image left out.
Rgba bilinear(const std::vector<Rgba>& img, int sw, int sh, float px, float py)
{
    // Floor rather than truncation, since positions near the left and top edges are negative:
    // -0.25 gives x0 = -1 and fx = 0.75, so column -1 is dropped and column 0 keeps its weight of
    // 0.75.
    const float fx0 = std::floor(px), fy0 = std::floor(py);
    const float fx = px - fx0, fy = py - fy0;
    const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
    const float weight[2][2] = {{(1.0f - fx) * (1.0f - fy), fx * (1.0f - fy)}, {(1.0f - fx) * fy, fx * fy}};
    Rgba out;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int x = x0 + i, y = y0 + j;
            if (x < 0 || x >= sw || y < 0 || y >= sh) continue;
            for (int c = 0; c < 4; ++c) out.v[c] += weight[j][i] * img[y * sw + x].v[c];
        }
    return out;
}

// Reverses the compression of the extract: divides by alpha, raises to the softness and multiplies
// by alpha again. With softness 2, a colour of 0.25 was stored as 0.5 times its alpha and comes
// back as 0.25 times it.
Rgba expand(Rgba s, float soft, GlowPower mode)
{
    Rgba out;
    out.v[3] = s.v[3];
    // With almost no alpha the colour stays zero, but the alpha itself is still passed on.
    if (s.v[3] > 1e-6f)
        for (int c = 0; c < 3; ++c) {
            const float q = std::max(s.v[c] / s.v[3], 0.0f);
            out.v[c] = (soft == 1.0f ? q : power(q, soft, mode)) * s.v[3];
        }
    return out;
}

// Runs the stages in their required order: the blur reads the seed, rows before columns, and each
// frame pixel then samples both the sharp seed and the blurred image.
std::vector<float> referenceGlow(const std::vector<float>& frame, int w, int h, const Glow& g, GlowPower mode)
{
    // Returning here also skips the final replacement of NaN and infinities, so an unglowed frame
    // keeps all its bits.
    if (!glowOn(g)) return frame;
    const GlowUniforms u = glowUniforms(w, h, g);
    const std::vector<Rgba> seed = referenceExtract(frame, u, mode);
    const std::vector<Rgba> blurred = referenceBlur(referenceBlur(seed, u, false), u, true);
    const float soft = std::max(u.softness, 0.1f);
    // The gain is multiplied into the tint before any pixel is touched. Multiplying the halo by
    // the colour and then by the gain could round differently.
    const float tint[3] = {u.red * u.gain, u.green * u.gain, u.blue * u.gain};
    const float process[3] = {u.processRed, u.processGreen, u.processBlue};
    std::vector<float> out(frame.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Maps pixel centres to pixel centres. With 8 columns over 4 reduced ones, column 3
            // samples at 3.5 * 4 / 8 - 0.5 = 1.25 and column 0 at -0.25.
            const float px =
                (static_cast<float>(x) + 0.5f) * static_cast<float>(u.smallWidth) / static_cast<float>(w) - 0.5f;
            const float py =
                (static_cast<float>(y) + 0.5f) * static_cast<float>(u.smallHeight) / static_cast<float>(h) - 0.5f;
            // The samples are interpolated while still compressed and raised afterwards; the other
            // order would give other values wherever neighbours differ.
            const Rgba A = expand(bilinear(seed, u.smallWidth, u.smallHeight, px, py), soft, mode);
            const Rgba B = expand(bilinear(blurred, u.smallWidth, u.smallHeight, px, py), soft, mode);
            float halo[4];
            for (int c = 0; c < 4; ++c) halo[c] = blendGlow(0.25f * A.v[c], 0.75f * B.v[c], u.glowMode) * u.exposure;
            // Taken once, before saturation changes the channels, because tint mode 1 below
            // recolours from this same luminance.
            const float L = luminance709(halo[0], halo[1], halo[2]);
            // A saturation above 1 can push a channel below zero: L = 0.3, channel 0.1 and
            // saturation 2 give -0.1, which is raised to 0. With 0.0f as the first argument a NaN
            // becomes 0 as well.
            for (int c = 0; c < 3; ++c) halo[c] = std::max(0.0f, L + (halo[c] - L) * u.saturation);
            if (u.tint)
                for (int c = 0; c < 3; ++c) halo[c] = (u.tintMode == 1 ? L : halo[c]) * tint[c];
            // The masks come before the coverage, so a channel that is masked out adds nothing to
            // the alpha either.
            for (int c = 0; c < 3; ++c) halo[c] *= process[c];
            const float coverage =
                clamp01f(std::max(std::max(halo[0], halo[1]), std::max(halo[2], u.processAlpha ? halo[3] : 0.0f)));
            const float* base = &frame[(static_cast<size_t>(y) * w + x) * 4];
            float result[4];
            for (int c = 0; c < 3; ++c) result[c] = u.only ? halo[c] : blendGlow(base[c], halo[c], u.compositeMode);
            // The alpha is screened whatever the composite mode; that mode affects the colours
            // only.
            result[3] = u.only ? coverage : screenBlend(base[3], coverage);
            float* o = &out[(static_cast<size_t>(y) * w + x) * 4];
            // Kept in this form even at opacity 1, where base + (result - base) can differ from
            // result in its last bits.
            for (int c = 0; c < 4; ++c) o[c] = base[c] + (result[c] - base[c]) * u.opacity;
            // Colours may stay above 1; only the alpha is held to the range 0 to 1.
            o[3] = clamp01f(o[3]);
            // What is written is a number: a NaN becomes +0, an infinity the largest float of its sign.
            for (int c = 0; c < 4; ++c)
                o[c] = std::isnan(o[c])
                           ? 0.0f
                           : std::clamp(o[c], -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
        }
    return out;
}

// Images the glow meets: busy colour above 1, a title on transparency (most of the frame an exact zero
// under no halo), and hostile values (negative, NaN, infinite, huge, negative zero).
std::vector<float> busyImage(int w, int h)
{
    std::vector<float> img = testing::noiseImage(w, h, 3u);
    for (size_t i = 0; i < img.size(); ++i)
        if (i % 4 != 3) img[i] *= 2.5f;
    return img;
}

// Opaque footage: alpha exactly 1 everywhere, colours up to 2, a few black pixels (outside the selection)
// and a few that are not numbers.
std::vector<float> opaqueImage(int w, int h)
{
    std::vector<float> img = testing::noiseImage(w, h, 5u);
    for (size_t i = 0; i < img.size(); i += 4) {
        for (int c = 0; c < 3; ++c) img[i + c] *= 2.0f;
        img[i + 3] = 1.0f;
        // i / 4 is the pixel index. Pixel 0 meets both conditions, so it ends up black with a NaN
        // green. At 640 x 360 this makes 154 black pixels and 24 with a NaN.
        if (i / 4 % 1499 == 0) img[i] = img[i + 1] = img[i + 2] = 0.0f;
        if (i / 4 % 10007 == 0) img[i + 1] = std::nanf("");
    }
    return img;
}

std::vector<float> titleImage(int w, int h)
{
    // Only a middle block is filled: at 700 x 300 it covers columns 233 to 465 and rows 120 to
    // 179. Its red equals its alpha, so it unpremultiplies to 1.
    std::vector<float> img(static_cast<size_t>(w) * h * 4, 0.0f);
    for (int y = h * 2 / 5; y < h * 3 / 5; ++y)
        for (int x = w / 3; x < w * 2 / 3; ++x) {
            float* p = &img[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = 0.9f;
            p[1] = 0.8f * static_cast<float>(x % 7) / 6.0f;
            p[2] = 0.3f;
            p[3] = 0.9f;
        }
    return img;
}

std::vector<float> hostileImage(int w, int h)
{
    std::vector<float> img = titleImage(w, h);
    const float specials[] = {-0.5f,  std::nanf(""), std::numeric_limits<float>::infinity(), 3e38f, -0.0f,
                              1e-30f, 5000.0f,       -std::numeric_limits<float>::infinity()};
    uint32_t state = 9u;
    // Overwrites single floats, not whole pixels, so alpha is hit as well as colour. At 400 x 240
    // there are 2401 writes, some of which may land on the same float.
    for (int k = 0; k < w * h / 40 + 1; ++k) {
        // Unsigned arithmetic wraps by definition, so the same positions and values come out in
        // every run.
        state = state * 1664525u + 1013904223u;
        const size_t at = (state >> 4) % img.size();
        img[at] = specials[(state >> 24) % (sizeof specials / sizeof specials[0])];
    }
    return img;
}

// The image maker is called with the width and height. The setter receives a Glow that is already
// switched on, so a control it does not touch keeps its default.
struct Case {
    const char* name;
    int width, height;
    std::vector<float> (*image)(int, int);
    void (*set)(Glow&);
};

// Both table-driven tests below run each row with fast and with exact powers, so a new row needs
// no other change.
const Case kCases[] = {
    {"defaults on a busy frame", 701, 297, busyImage, [](Glow&) {}},
    {"defaults on a title", 700, 300, titleImage, [](Glow&) {}},
    {"defaults on opaque footage", 640, 360, opaqueImage, [](Glow&) {}},
    {"opaque footage reduced by 3, by green", 1030, 200, opaqueImage, [](Glow& g) { g.glowChannel = 2; }},
    {"title, one block per pixel", 300, 200, titleImage, [](Glow&) {}},
    {"title reduced by 3 with uneven blocks", 1030, 61, titleImage, [](Glow& g) { g.glowRadius = 0.1; }},
    {"title, linear softness, halo alone with alpha", 640, 360, titleImage,
     [](Glow& g) {
         // Softness 1 makes both exponents 1, which takes the branches that skip the power in
         // extract and expand.
         g.glowSoftness = 1.0;
         g.glowOnly = true;
         g.glowProcessA = true;
     }},
    {"busy, added core, maximum over the image, tinted", 701, 297, busyImage,
     [](Glow& g) {
         g.glowMode = 1;
         g.glowComposite = 2;
         g.glowTint = true;
         g.glowRed = 1.5;
         g.glowGreen = 0.25;
         g.glowGain = 2.0;
     }},
    {"busy, maximum core, added, recoloured, half opacity", 513, 10, busyImage,
     [](Glow& g) {
         g.glowMode = 2;
         g.glowComposite = 1;
         g.glowTint = true;
         g.glowTintMode = 1;
         g.glowOpacity = 0.5;
         g.glowSaturation = 1.7;
     }},
    {"title by alpha, masks, thresholds, hard step", 333, 257, titleImage,
     [](Glow& g) {
         g.glowChannel = 4;
         // Equal thresholds reach the 1e-6 divisor. The title's alpha of 0.9 lies above 0.5 and is
         // fully selected.
         g.glowLow = g.glowHigh = 0.5;
         g.glowProcessG = false;
         g.glowProcessA = true;
     }},
    {"busy by red, strong softness and radius", 450, 450, busyImage,
     [](Glow& g) {
         g.glowChannel = 1;
         g.glowSoftness = 5.0;
         // On this square frame sigma becomes 90, whose radius of 270 is cut to the cap of 128.
         g.glowRadius = 2.0;
         g.glowLow = 0.1;
         g.glowHigh = 0.9;
         g.glowExposure = 4.0;
     }},
    {"hostile values, defaults", 400, 240, hostileImage, [](Glow&) {}},
    {"hostile values, blue, halo alone", 257, 129, hostileImage,
     [](Glow& g) {
         g.glowChannel = 3;
         g.glowOnly = true;
         // Below 1 the exponents swap roles: extract raises to about 2.7, so a value such as 3e38
         // overflows to infinity before the blur.
         g.glowSoftness = 0.37;
     }},
    {"one pixel", 1, 1, busyImage, [](Glow&) {}},
    {"one row", 37, 1, titleImage, [](Glow& g) { g.glowSoftness = 1.3; }},
};

TEST(GlowReference, EveryStageGivesTheBitsOfThePlainAlgorithm)
{
    const ThreadedRows threaded(5);
    // Kept reduced images, never cleared: they start as NaN and then hold the previous case's values.
    size_t most = 0;
    // One buffer sized for the largest case serves them all, so smaller cases run with more room
    // than they need and with leftovers in it.
    for (const Case& c : kCases) most = std::max(most, glowScratchFloats(c.width, c.height));
    std::vector<float> scratch(most, std::nanf(""));
    for (const Case& c : kCases)
        for (GlowPower mode : {GlowPower::fast, GlowPower::exact}) {
            SCOPED_TRACE(std::string(c.name) + (mode == GlowPower::fast ? ", fast powers" : ", exact powers"));
            Glow g;
            g.glow = true;
            c.set(g);
            const std::vector<float> frame = c.image(c.width, c.height);
            const std::vector<float> expected = referenceGlow(frame, c.width, c.height, g, mode);
            // The fill of -1 makes a pixel that was not written show up in the comparison.
            std::vector<float> inPlace = frame, copy(frame.size(), -1.0f);
            // The two calls cover different routes: in place on a single thread, and from a source
            // to a separate destination with threads and a caller's scratch buffer.
            glowCPU(inPlace.data(), c.width, c.height, g, SerialRows(), mode);
            glowCPU(frame.data(), copy.data(), c.width, c.height, g, threaded, scratch.data(), mode);
            // memcmp is stricter than comparing floats: it also tells -0 from +0.
            EXPECT_EQ(std::memcmp(inPlace.data(), expected.data(), expected.size() * sizeof(float)), 0);
            EXPECT_EQ(std::memcmp(copy.data(), expected.data(), expected.size() * sizeof(float)), 0);
        }
}

// Every form of the composite this processor runs (plain lanes, eight, sixteen) gives the bits of the plain
// algorithm, as glowCPU does with the form it takes.
TEST(GlowReference, EveryProcessorFormOfTheCompositeGivesTheSameBits)
{
    using detail::CompositeLanes;
    const ThreadedRows threaded(3);
    for (const Case& c : kCases)
        for (GlowPower mode : {GlowPower::fast, GlowPower::exact}) {
            SCOPED_TRACE(std::string(c.name) + (mode == GlowPower::fast ? ", fast powers" : ", exact powers"));
            Glow g;
            g.glow = true;
            c.set(g);
            const std::vector<float> frame = c.image(c.width, c.height);
            const std::vector<float> expected = referenceGlow(frame, c.width, c.height, g, mode);
            const GlowUniforms u = glowUniforms(c.width, c.height, g);
            const size_t reduced = static_cast<size_t>(u.smallWidth) * u.smallHeight * 4;
            std::vector<float> seed(reduced), blurH(reduced), blurred(reduced);
            // Gives both the seed and its horizontally blurred copy. The vertical pass must
            // follow, since the composite reads the seed and the fully blurred image.
            glowExtractBlurred(frame.data(), seed.data(), blurH.data(), u, threaded, mode);
            glowBlur(blurH.data(), blurred.data(), u, true, threaded);
            for (CompositeLanes lanes : {CompositeLanes::plain, CompositeLanes::wide, CompositeLanes::sixteen}) {
                // A form this processor cannot run is skipped, so what the test covers depends on
                // the machine.
                if (!detail::compositeLanesRun(lanes)) continue;
                SCOPED_TRACE(static_cast<int>(lanes));
                std::vector<float> out(frame.size(), -1.0f);
                detail::glowCompositeOn(lanes, frame.data(), out.data(), seed.data(), blurred.data(), u, threaded,
                                        mode);
                EXPECT_EQ(std::memcmp(out.data(), expected.data(), expected.size() * sizeof(float)), 0);
            }
        }
}

// The stages take any reduced size their uniforms give: here a reduced row wider than the 512 of the
// frame sizes, one seed pixel per frame pixel.
TEST(GlowReference, ExtractTakesReducedRowsWiderThan512)
{
    Glow g;
    g.glow = true;
    g.glowLow = 0.1;
    g.glowHigh = 0.7;
    const int w = 1100, h = 3;
    GlowUniforms u = glowUniforms(w, h, g);
    // Replaces the reduced size worked out for this frame. The buffer and the reference follow the
    // new values, and each block becomes one pixel.
    u.smallWidth = w;
    u.smallHeight = h;
    const std::vector<float> frame = busyImage(w, h);
    for (GlowPower mode : {GlowPower::fast, GlowPower::exact}) {
        const std::vector<Rgba> expected = referenceExtract(frame, u, mode);
        std::vector<float> seed(static_cast<size_t>(w) * h * 4, std::nanf(""));
        glowExtract(frame.data(), seed.data(), u, SerialRows(), mode);
        EXPECT_EQ(std::memcmp(seed.data(), expected.data(), seed.size() * sizeof(float)), 0);
    }
}

}  // namespace
}  // namespace kinova::fx
