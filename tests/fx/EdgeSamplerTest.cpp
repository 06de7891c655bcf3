/*
 * Checks bilinear image reads at coordinates normalised to 0 to 1, and what the three edge modes
 * return outside the frame. Most tests read a ramp whose colours encode column and row, so the
 * result itself tells which pixels were mixed and in what shares. Others compare two routes to the
 * same pixel: a padded, flipped host image against a contiguous one, and a read split into row and
 * column steps against the plain read.
 */
#include "fx/EdgeSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "TestImages.h"

namespace kinova::fx {
namespace {

using testing::rampImage;

// Unequal sides, so that swapping the axes or the sizes shows up.
constexpr int W = 8, H = 6;

// Normalised coordinate of the centre of pixel i of n.
double centre(int i, int n) { return (i + 0.5) / n; }

TEST(EdgeSampler, PixelCentresReadTheirPixelExactlyInEveryMode)
{
    const std::vector<float> img = rampImage(W, H);
    const ImageView view = contiguousView(img.data(), W, H);
    for (int mode : {edgeTransparent, edgeExtend, edgeMirror})
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Pixel (2, 3), for example, must read r = 1 + 2 + 3000 = 3003, g = 3 and b = 4.
                const Rgba p = bilinearAt(view, centre(x, W), centre(y, H), mode);
                ASSERT_EQ(p.r, 1 + x + 1000 * y);
                ASSERT_EQ(p.g, 1 + x);
                ASSERT_EQ(p.b, 1 + y);
                ASSERT_EQ(p.a, testing::kRampAlpha);
            }
}

// When zero is set, the expected position and alpha share are not looked at.
struct FoldCase {
    const char* name;
    int mode;
    double qx, qy;
    bool zero;     // expect (0, 0, 0, 0)
    float px, py;  // otherwise the pixel coordinates the ramp reports
    float alpha;   // the share of the ramp in the read
};

// Pixel coordinate of q: q * size - 0.5.
TEST(EdgeSampler, FoldsCoordinatesByEdgeMode)
{
    const std::vector<float> img = rampImage(W, H);
    const ImageView view = contiguousView(img.data(), W, H);
    // Transparent mode cuts off at the frame, not where the interpolation runs out. At q = 0 the
    // pixel coordinate is -0.5, halfway between nothing and column 0, hence the share of 0.5; at q
    // = -0.01 it is -0.58, where column 0 would still weigh 0.42, yet the read is empty. Mirror
    // folds at the edges: 2 - centre(5, 8) = 1.3125 reflects about 1 to 0.6875, the centre of
    // column 5.
    const FoldCase cases[] = {
        {"transparent left of the frame", edgeTransparent, -0.01, 0.5, true, 0, 0, 0},
        {"transparent below", edgeTransparent, 0.5, 1.0001, true, 0, 0, 0},
        {"transparent on the edge line mixes half the border with nothing", edgeTransparent, 0.0, centre(2, H), false,
         0.0f, 2.0f, 0.5f},
        {"extend clamps far outside onto the border", edgeExtend, -3.0, 7.0, false, 0.0f, H - 1.0f, 1.0f},
        {"extend clamps to the last column", edgeExtend, 1.5, centre(3, H), false, W - 1.0f, 3.0f, 1.0f},
        {"mirror reflects past the right edge", edgeMirror, 1.0 + (1.0 - centre(5, W)), centre(1, H), false, 5.0f, 1.0f,
         1.0f},
        {"mirror reflects a negative coordinate", edgeMirror, -centre(2, W), centre(4, H), false, 2.0f, 4.0f, 1.0f},
        {"mirror repeats with period two", edgeMirror, 2.0 + centre(3, W), -2.0 + centre(2, H), false, 3.0f, 2.0f,
         1.0f},
        {"an unknown mode reads as transparent", 7, 1.2, 0.5, true, 0, 0, 0},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Rgba p = bilinearAt(view, c.qx, c.qy, c.mode);
        if (c.zero) {
            EXPECT_EQ(p.r, 0.0f);
            EXPECT_EQ(p.g, 0.0f);
            EXPECT_EQ(p.b, 0.0f);
            EXPECT_EQ(p.a, 0.0f);
            // An empty read has zero alpha, and the position checks below divide by it.
            continue;
        }
        // Colour and alpha fade by the same share. On the edge line g is 0.5 x 1 and the share is
        // 0.5, so 0.5 / 0.5 - 1 gives column 0.
        EXPECT_NEAR(p.a, c.alpha * testing::kRampAlpha, 1e-6);
        // Divide the mix by the ramp's share to get the column and row (g = 1 + x, b = 1 + y).
        EXPECT_NEAR(p.g / (p.a / testing::kRampAlpha) - 1.0f, c.px, 1e-5);
        EXPECT_NEAR(p.b / (p.a / testing::kRampAlpha) - 1.0f, c.py, 1e-5);
    }
}

TEST(EdgeSampler, MixesTheFourNeighboursByTheFractions)
{
    const std::vector<float> img = rampImage(W, H);
    const ImageView view = contiguousView(img.data(), W, H);
    // Pixel coordinate (2.25, 3.75): a quarter of the way to column 3, three quarters to row 4.
    const Rgba p = bilinearAt(view, (2.25 + 0.5) / W, (3.75 + 0.5) / H, edgeTransparent);
    // A bilinear mix of a linear ramp is the ramp's own formula at the fractional position, here 1
    // + 2.25 + 1000 x 3.75.
    EXPECT_FLOAT_EQ(p.r, 1.0f + 2.25f + 3750.0f);
    EXPECT_FLOAT_EQ(p.g, 1.0f + 2.25f);
    EXPECT_FLOAT_EQ(p.b, 1.0f + 3.75f);
}

TEST(EdgeSampler, ReadsHostImagesWithBoundsAndNegativeStride)
{
    // The same ramp stored top down with bounds starting at (100, 50), rows separated by padding.
    const int x1 = 100, y1 = 50, pad = 3;
    const std::vector<float> ramp = rampImage(W, H);
    const std::ptrdiff_t stride = W * 4 + pad;
    // The ramp has no negative values, so a read that strays into the padding shows up as -1 in
    // the mix.
    std::vector<float> store(static_cast<size_t>(stride) * H, -1.0f);
    for (int y = 0; y < H; ++y)
        for (int c = 0; c < W * 4; ++c) store[(H - 1 - y) * stride + c] = ramp[(y * W) * 4 + c];
    // The view starts at row 0, which lies last in memory, and steps back 35 floats or 140 bytes
    // per row. The stride is in bytes; the cast keeps the product signed, as sizeof alone would
    // make it unsigned.
    const ImageView host = hostView(&store[(H - 1) * stride], x1, y1, x1 + W, y1 + H,
                                    -stride * static_cast<std::ptrdiff_t>(sizeof(float)));
    const ImageView flat = contiguousView(ramp.data(), W, H);
    for (int mode : {edgeTransparent, edgeExtend, edgeMirror})
        for (double q : {-0.3, 0.0, 0.07, 0.5, 0.93, 1.0, 1.4})
            for (double r : {-0.2, 0.01, 0.61, 1.0, 1.7}) {
                const Rgba a = bilinearAt(host, q, r, mode), b = bilinearAt(flat, q, r, mode);
                // The bounds offset only reaches the last bits of the double pixel coordinate.
                ASSERT_NEAR(a.r, b.r, 2e-3);
                // Red gets a wider tolerance than green and blue because it changes by 1000 per
                // row and reaches 5008, where neighbouring floats are about 5e-4 apart.
                ASSERT_NEAR(a.g, b.g, 1e-4);
                ASSERT_NEAR(a.b, b.b, 1e-4);
                ASSERT_NEAR(a.a, b.a, 1e-6);
            }
}

TEST(EdgeSampler, SplitReadGivesThePlainReadBitForBit)
{
    // Noise rather than a ramp: neighbouring pixels are unrelated, so a wrong neighbour or weight
    // cannot cancel out.
    const std::vector<float> img = testing::noiseImage(W, H, 21u);
    const ImageView view = contiguousView(img.data(), W, H);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> coords = {nan, -1.3, -0.01, 0.0, 1e-17, 0.5 / W, 0.33, 0.5, 0.999, 1.0, 1.0001, 2.7};
    for (int i = 0; i <= 40; ++i) coords.push_back(-0.2 + 1.4 * i / 40.0);
    // Comparing bytes is stricter than ==, which treats 0.0 and -0.0 as equal, and it also lets
    // identical NaNs match.
    auto same = [](const Rgba& a, const Rgba& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (double qy : coords) {
        // A row depends on qy alone and serves all the qx below; each is used with the mode it was
        // built for.
        const EdgeRow t = edgeRowAt<edgeTransparent>(view, qy), e = edgeRowAt<edgeExtend>(view, qy),
                      m = edgeRowAt<edgeMirror>(view, qy);
        for (double qx : coords) {
            ASSERT_TRUE(same(bilinearAt<edgeTransparent>(view, t, qx), bilinearAt<edgeTransparent>(view, qx, qy)))
                << qx << ", " << qy;
            ASSERT_TRUE(same(bilinearAt<edgeExtend>(view, e, qx), bilinearAt<edgeExtend>(view, qx, qy)));
            ASSERT_TRUE(same(bilinearAt<edgeMirror>(view, m, qx), bilinearAt<edgeMirror>(view, qx, qy)));
        }
    }
}

TEST(EdgeSampler, NonFiniteCoordinatesAndEmptySourcesNeverReadOutside)
{
    const std::vector<float> img = rampImage(W, H);
    const ImageView view = contiguousView(img.data(), W, H);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(bilinearAt(view, nan, 0.5, edgeTransparent).a, 0.0f);
    EXPECT_EQ(bilinearAt(view, 0.5, inf, edgeTransparent).a, 0.0f);
    // Extend and mirror send a NaN to the first pixel rather than to an undefined index.
    EXPECT_EQ(bilinearAt(view, nan, centre(2, H), edgeExtend).g, 1.0f);                   // column 0
    EXPECT_EQ(bilinearAt(view, centre(4, W), -inf, edgeMirror).b, 1.0f);                  // row 0
    // Green is 1 + x, so the last column, 7, reads as 8, the width.
    EXPECT_EQ(bilinearAt(view, inf, centre(1, H), edgeExtend).g, static_cast<float>(W));  // the last column
    // Extend normally clamps to a border pixel, but a width of zero leaves none. The buffer still
    // holds the ramp, so a stray read would return a non-zero alpha.
    const ImageView empty = contiguousView(img.data(), 0, H);
    EXPECT_EQ(bilinearAt(empty, 0.5, 0.5, edgeExtend).a, 0.0f);
}

}  // namespace
}  // namespace kinova::fx
