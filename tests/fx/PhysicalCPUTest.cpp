#include "fx/PhysicalCPU.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "RecordFields.h"
#include "TestImages.h"
#include "fx/EdgeSampler.h"
#include "fx/PhysicalUniforms.h"

namespace kinova::fx {
namespace {

using testing::noiseImage;
using testing::pixelAt;
using testing::rampImage;
using testing::uniformImage;

constexpr int W = 41, H = 31;

Physical centred(float radial, float chromatic)
{
    // Centre on the middle pixel's centre, so that pixel is exactly at delta 0.
    return Physical{20.5f / W, 15.5f / H, radial, chromatic};
}

TEST(PhysicalCPU, OffOrInvalidLeavesTheFrameBitIdentical)
{
    const std::vector<float> original = noiseImage(W, H);
    std::vector<float> img = original;
    physicalCPU(img.data(), W, H, centred(0.0f, 0.0f), edgeExtend, SerialRows());
    physicalCPU(img.data(), W, H, centred(-0.2f, -0.1f), edgeExtend, SerialRows());
    physicalCPU(img.data(), 0, H, centred(0.45f, 0.1f), edgeExtend, SerialRows());
    physicalCPU(img.data(), W, -3, centred(0.45f, 0.1f), edgeExtend, SerialRows());
    physicalCPU(nullptr, W, H, centred(0.45f, 0.1f), edgeExtend, SerialRows());
    EXPECT_EQ(std::memcmp(img.data(), original.data(), img.size() * sizeof(float)), 0);
}

// The edge mode arrives as the option index of the catalogue's edgeMode row, in the order of its
// labels; the centre and strengths each land in their own field; sixteen radial samples with the blur.
TEST(PhysicalCPU, UniformsFollowTheRecord)
{
    const kinova::creative::Parameter& row = kinova::testing::catalogueRow("edgeMode");
    const std::pair<const char*, int> labelled[] = {{"Transparent", edgeTransparent},
                                                    {"Etendre", edgeExtend},
                                                    {"Miroir", edgeMirror}};
    ASSERT_EQ(row.options.size(), std::size(labelled));
    for (std::size_t option = 0; option < row.options.size(); ++option) {
        EXPECT_EQ(row.options[option], labelled[option].first);
        const int mode = static_cast<int>(option);
        EXPECT_EQ(physicalUniforms(8, 8, Physical{}, mode).edgeMode, labelled[option].second);
    }
    const PhysicalUniforms u = physicalUniforms(1920, 1080, Physical{0.4f, 0.6f, 0.3f, 0.05f}, edgeMirror);
    EXPECT_EQ(u.width, 1920);
    EXPECT_EQ(u.height, 1080);
    EXPECT_EQ(u.centerX, 0.4f);
    EXPECT_EQ(u.centerY, 0.6f);
    EXPECT_EQ(u.radial, 0.3f);
    EXPECT_EQ(u.chromatic, 0.05f);
    EXPECT_EQ(u.samples, 16);
    EXPECT_EQ(physicalUniforms(8, 8, Physical{0.5f, 0.5f, 0.0f, 0.05f}, 0).samples, 1);
}

// On the ramp (r = 1 + x + 1000 y, g = 1 + x, b = 1 + y) a read names the point it was taken at.
TEST(PhysicalCPU, ChromaticReadsRedNearerAndBlueFartherFromTheCentre)
{
    const Physical p = centred(0.0f, 0.1f);
    const std::vector<float> original = rampImage(W, H);
    std::vector<float> img = original;
    physicalCPU(img.data(), W, H, p, edgeExtend, SerialRows());
    // The centre pixel is unchanged.
    EXPECT_EQ(std::memcmp(pixelAt(img, W, 20, 15), pixelAt(original, W, 20, 15), 16), 0);
    const int probes[][2] = {{30, 15}, {5, 27}, {36, 3}, {12, 9}};
    for (const auto& q : probes) {
        const int px = q[0], py = q[1];
        SCOPED_TRACE(px * 100 + py);
        const float* out = pixelAt(img, W, px, py);
        const double dx = px - 20.0, dy = py - 15.0;  // offsets from the centre, in pixels
        EXPECT_NEAR(out[0], 1.0 + (20.0 + 0.9 * dx) + 1000.0 * (15.0 + 0.9 * dy), 0.02);  // red: 10 % nearer
        EXPECT_NEAR(out[1], 1.0 + px, 1e-4);                                              // green: the pixel itself
        EXPECT_NEAR(out[2], 1.0 + (15.0 + 1.1 * dy), 1e-4);                               // blue: 10 % farther
        EXPECT_EQ(out[3], testing::kRampAlpha);
    }
}

TEST(PhysicalCPU, RadialBlurAveragesSixteenWeightedSamplesTowardTheCentre)
{
    // Scales 1 .. 0.55 with weights 1 .. 0.25 average to a mean scale of 1 - 0.45 * 3.8667 / 10 = 0.826
    // on a linear ramp; eight samples, or equal weights, would land elsewhere (0.833, 0.775).
    const std::vector<float> original = rampImage(W, H);
    std::vector<float> img = original;
    physicalCPU(img.data(), W, H, centred(0.45f, 0.0f), edgeExtend, SerialRows());
    const double meanScale = 1.0 - 0.45 * (8.0 - 0.75 * 1240.0 / 225.0) / 10.0;
    for (const auto& q : {std::pair<int, int>{40, 15}, {0, 0}, {33, 29}, {7, 4}}) {
        const float* out = pixelAt(img, W, q.first, q.second);
        EXPECT_NEAR(out[1], 1.0 + 20.0 + meanScale * (q.first - 20.0), 2e-4);
        EXPECT_NEAR(out[2], 1.0 + 15.0 + meanScale * (q.second - 15.0), 2e-4);
        EXPECT_NEAR(out[3], testing::kRampAlpha, 1e-6);
    }
}

TEST(PhysicalCPU, TransparentEdgesDarkenWhereExtendRepeatsTheBorder)
{
    const Physical p = centred(0.45f, 0.12f);
    std::vector<float> extend = uniformImage(W, H, 1.0f, 1.0f, 1.0f, 1.0f), transparent = extend, mirror = extend;
    physicalCPU(extend.data(), W, H, p, edgeExtend, SerialRows());
    physicalCPU(mirror.data(), W, H, p, edgeMirror, SerialRows());
    physicalCPU(transparent.data(), W, H, p, edgeTransparent, SerialRows());
    // Blue is read farther out: in the corner part of its reads fall outside the frame.
    const float* corner = pixelAt(transparent, W, 0, 0);
    EXPECT_LT(corner[2], 0.95f);
    EXPECT_FLOAT_EQ(corner[0], 1.0f);  // red and green stay inside
    EXPECT_FLOAT_EQ(corner[3], 1.0f);  // alpha keeps the most opaque of the three
    for (int i = 0; i < W * H * 4; ++i) {
        ASSERT_FLOAT_EQ(extend[i], 1.0f);
        ASSERT_FLOAT_EQ(mirror[i], 1.0f);
    }
    // A centre beyond the right edge drags the radial reads of the right border out of the frame.
    std::vector<float> off = uniformImage(W, H, 1.0f, 1.0f, 1.0f, 1.0f);
    physicalCPU(off.data(), W, H, Physical{1.8f, 0.5f, 0.45f, 0.0f}, edgeTransparent, SerialRows());
    EXPECT_LT(pixelAt(off, W, 40, 15)[3], 0.9f);
    EXPECT_FLOAT_EQ(pixelAt(off, W, 2, 15)[3], 1.0f);
}

// The pass written the slow, obvious way: every sample a full read, pixel after pixel.
std::vector<float> reference(const std::vector<float>& frame, int w, int h, const Physical& p, int mode)
{
    const ImageView src = contiguousView(frame.data(), w, h);
    std::vector<float> out(frame.size());
    const int n = p.radial > 0.0f ? 16 : 1;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const float dx = (static_cast<float>(px) + 0.5f) / static_cast<float>(w) - p.centerX;
            const float dy = (static_cast<float>(py) + 0.5f) / static_cast<float>(h) - p.centerY;
            float sum[4] = {0, 0, 0, 0}, total = 0.0f;
            for (int i = 0; i < n; ++i) {
                const float t = n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1);
                const float wgt = 1.0f - 0.75f * t, s = 1.0f - p.radial * t;
                const Rgba g = bilinearAt(src, p.centerX + dx * s, p.centerY + dy * s, mode);
                Rgba v = g;
                if (p.chromatic > 0.0f) {
                    const float sr = s - p.chromatic, sb = s + p.chromatic;
                    const Rgba r = bilinearAt(src, p.centerX + dx * sr, p.centerY + dy * sr, mode);
                    const Rgba b = bilinearAt(src, p.centerX + dx * sb, p.centerY + dy * sb, mode);
                    v = Rgba{r.r, g.g, b.b, std::max(std::max(r.a, g.a), b.a)};
                }
                sum[0] += wgt * v.r;
                sum[1] += wgt * v.g;
                sum[2] += wgt * v.b;
                sum[3] += wgt * v.a;
                total += wgt;
            }
            for (int c = 0; c < 4; ++c) out[(static_cast<size_t>(py) * w + px) * 4 + c] = sum[c] / total;
        }
    return out;
}

// The pass over `frame` in every edge mode and case, bit for bit the plain per-pixel pass.
template <size_t N>
void expectThePlainPassBitForBit(const char* name, const std::vector<float>& frame, int w, int h,
                                 const Physical (&cases)[N])
{
    for (int mode : {edgeTransparent, edgeExtend, edgeMirror})
        for (const Physical& p : cases) {
            std::vector<float> img = frame;
            physicalCPU(img.data(), w, h, p, mode, SerialRows());
            const std::vector<float> expected = reference(frame, w, h, p, mode);
            ASSERT_EQ(std::memcmp(img.data(), expected.data(), img.size() * sizeof(float)), 0)
                << name << ", mode " << mode << " centre " << p.centerX << ", " << p.centerY;
        }
}

// Over busy frames and over a frame that is transparent but for a block and a pixel on its edge, where
// the tiles whose samples can only read zeros are passed over.
TEST(PhysicalCPU, MatchesThePlainPerPixelPassBitForBit)
{
    const int w = 150, h = 77;  // several tiles across, a partial tile at the end
    const std::vector<float> busy = noiseImage(w, h, 17u);
    std::vector<float> sparseFrame(busy.size(), 0.0f);
    for (int y = 30; y < 45; ++y)
        for (int x = 60; x < 90; ++x) std::memcpy(&sparseFrame[(y * w + x) * 4], pixelAt(busy, w, x, y), 16);
    std::memcpy(&sparseFrame[(76 * w + 149) * 4], pixelAt(busy, w, 3, 3), 16);  // the bottom right corner
    const std::vector<float>& sparse = sparseFrame;
    const Physical cases[] = {
        {0.5f, 0.5f, 0.45f, 0.1f}, {0.2f, 0.9f, 0.3f, 0.0f},  {1.3f, -0.2f, 0.45f, 0.15f}, {0.6f, 0.4f, 0.0f, 0.12f},
        {0.5f, 0.5f, 0.05f, 0.0f}, {0.45f, 0.55f, 0.2f, 0.7f}};  // blue read 1.7 times as far: tall row spans
    for (const auto& [name, frame] : {std::pair{"busy", &busy}, std::pair{"sparse", &sparse}})
        expectThePlainPassBitForBit(name, *frame, w, h, cases);
}

// Opaque footage: alphas of exactly 1, where the reads that can only meet such alphas take them as 1.
// A translucent patch partway to the centre is met by some scales of a tile and not by the larger and
// smaller ones; a transparent band along the bottom is met by the reads near it; a lone pixel of alpha
// just above 1 and one of alpha 0.5 sit among opaque ones.
TEST(PhysicalCPU, OpaqueFramesMatchThePlainPerPixelPassBitForBit)
{
    const int w = 230, h = 120;
    std::vector<float> opaque = noiseImage(w, h, 29u);
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 1.0f;
    std::vector<float> patched = opaque;
    for (int y = 50; y < 70; ++y)
        for (int x = 150; x < 170; ++x) patched[(static_cast<size_t>(y) * w + x) * 4 + 3] = 0.75f;
    for (int y = 100; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) patched[(static_cast<size_t>(y) * w + x) * 4 + c] = 0.0f;
    patched[(static_cast<size_t>(20) * w + 40) * 4 + 3] = 1.0000001f;
    patched[(static_cast<size_t>(80) * w + 200) * 4 + 3] = 0.5f;
    const Physical cases[] = {{0.5f, 0.5f, 0.45f, 0.1f},
                              {0.35f, 0.5f, 0.45f, 0.04f},
                              {0.52f, 0.45f, 0.0f, 0.12f},
                              {1.2f, 0.6f, 0.3f, 0.15f}};
    for (const auto& [name, frame] : {std::pair{"opaque", &opaque}, std::pair{"patched", &patched}})
        expectThePlainPassBitForBit(name, *frame, w, h, cases);
}

// Frames narrower than a tile, with the blue reads (scale up to 1.15) leaving them on both sides and the
// centre off the frame: every tile row mixes edge columns on its left and right around the inner ones.
TEST(PhysicalCPU, NarrowFramesReadingPastBothSidesMatchThePlainPass)
{
    const struct {
        int w, h;
        Physical p;
    } cases[] = {{40, 19, {0.5f, 0.5f, 0.45f, 0.15f}},
                 {7, 23, {0.5f, 0.3f, 0.2f, 0.15f}},
                 {1, 9, {0.5f, 0.5f, 0.45f, 0.15f}},
                 {2, 5, {-0.4f, 0.5f, 0.45f, 0.15f}},
                 {65, 3, {1.2f, 0.5f, 0.0f, 0.15f}}};
    for (const auto& c : cases)
        for (int mode : {edgeTransparent, edgeExtend, edgeMirror}) {
            const std::vector<float> frame = noiseImage(c.w, c.h, 11u);
            std::vector<float> img = frame;
            physicalCPU(img.data(), c.w, c.h, c.p, mode, SerialRows());
            const std::vector<float> expected = reference(frame, c.w, c.h, c.p, mode);
            ASSERT_EQ(std::memcmp(img.data(), expected.data(), img.size() * sizeof(float)), 0)
                << c.w << " x " << c.h << ", mode " << mode;
        }
}

TEST(PhysicalCPU, ThreadedBandsMatchASingleThreadBitForBit)
{
    const int w = 97, h = 83;  // rows that do not split evenly
    const std::vector<float> busy = noiseImage(w, h, 7u);
    std::vector<float> opaqueFrame = busy;  // where whole tiles read only alphas of 1
    for (size_t i = 3; i < opaqueFrame.size(); i += 4) opaqueFrame[i] = 1.0f;
    const std::vector<float>& opaque = opaqueFrame;
    for (const std::vector<float>* original : {&busy, &opaque})
        for (int mode : {edgeTransparent, edgeExtend, edgeMirror}) {
            for (const Physical& p : {Physical{0.3f, 0.7f, 0.45f, 0.1f}, Physical{0.5f, 0.5f, 0.0f, 0.15f}}) {
                std::vector<float> serial = *original, threaded = *original;
                physicalCPU(serial.data(), w, h, p, mode, SerialRows());
                physicalCPU(threaded.data(), w, h, p, mode, ThreadedRows(7));
                ASSERT_EQ(std::memcmp(serial.data(), threaded.data(), serial.size() * sizeof(float)), 0) << mode;
                ASSERT_NE(std::memcmp(serial.data(), original->data(), serial.size() * sizeof(float)), 0);
            }
        }
}

TEST(PhysicalCPU, ApplyReadsAHostImageDirectly)
{
    // Bounds from the origin keep the pixel arithmetic identical; rows stored top down with padding.
    const int w = 33, h = 21;
    const std::vector<float> frame = noiseImage(w, h, 3u);
    const std::ptrdiff_t stride = w * 4 + 8;
    std::vector<float> host(static_cast<size_t>(stride) * h);
    for (int y = 0; y < h; ++y) std::memcpy(&host[(h - 1 - y) * stride], &frame[y * w * 4], w * 16);
    const Physical p{0.4f, 0.45f, 0.3f, 0.08f};
    std::vector<float> expected = frame, out(frame.size());
    physicalCPU(expected.data(), w, h, p, edgeMirror, SerialRows());
    const ImageView view = hostView(&host[(h - 1) * stride], 0, 0, w, h, -stride * 4);
    physicalApply(view, out.data(), p, edgeMirror, ThreadedRows(3));
    EXPECT_EQ(std::memcmp(expected.data(), out.data(), out.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace kinova::fx
