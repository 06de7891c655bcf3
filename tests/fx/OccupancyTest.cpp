#include "fx/Occupancy.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "fx/EdgeSampler.h"
#include "fx/RowExecutor.h"

namespace kinova::fx {
namespace {

// A transparent image whose bounds start at (ox, oy), with the given pixels set to `value` in one channel.
struct Sparse {
    int ox, oy, width, height;
    std::vector<float> pixels;
    Sparse(int w, int h, int x0 = 0, int y0 = 0) : ox(x0), oy(y0), width(w), height(h), pixels(size_t(w) * h * 4, 0.0f)
    {
    }
    void set(int x, int y, int channel, float value)
    {
        pixels[(size_t(y - oy) * width + (x - ox)) * 4 + channel] = value;
    }
    ImageView view() const { return {pixels.data(), ox, oy, ox + width, oy + height, std::ptrdiff_t(width) * 4}; }
};

TEST(Occupancy, FindsEveryPixelThatIsNotZero)
{
    struct Case {
        const char* name;
        int channel;
        float value;
        bool held;
    } cases[] = {
        {"red", 0, 0.25f, true},
        {"alpha alone", 3, 1e-30f, true},
        {"denormal", 1, std::numeric_limits<float>::denorm_min(), true},
        {"not a number", 2, std::numeric_limits<float>::quiet_NaN(), true},
        {"infinite", 0, -std::numeric_limits<float>::infinity(), true},
        {"negative zero", 1, -0.0f, false},
    };
    const ThreadedRows threads(4);
    for (const Case& c : cases)
        for (const RowExecutor* rows :
             {static_cast<const RowExecutor*>(&threads), static_cast<const RowExecutor*>(nullptr)}) {
            SCOPED_TRACE(c.name);
            Sparse img(70, 41, -13, 7);  // cells cut by the right and bottom edges
            img.set(50, 40, c.channel, c.value);
            Occupancy cells;
            const SerialRows serial;
            cells.scan(img.view(), rows ? *rows : serial);
            EXPECT_EQ(cells.anyIn(50, 40, 50, 40), c.held);
            EXPECT_EQ(cells.anyIn(-100, -100, 100, 100), c.held);
            // The cell's neighbours hold nothing, and nor does anything outside the bounds.
            EXPECT_FALSE(cells.anyIn(-13, 7, 30, 47));
            EXPECT_FALSE(cells.anyIn(-13, 7, 56, 30));
            EXPECT_FALSE(cells.anyIn(57, 7, 70, 40));
            EXPECT_FALSE(cells.anyIn(50, 48, 50, 100));
            EXPECT_FALSE(cells.anyIn(60, 40, 50, 40));  // an empty rectangle
        }
}

TEST(Occupancy, AnEmptyViewHoldsNothing)
{
    Occupancy cells;
    cells.scan(ImageView{}, SerialRows());
    EXPECT_FALSE(cells.anyIn(-10, -10, 10, 10));
    EXPECT_TRUE(cells.readsOnlyZeros(edgeExtend, 0.0, 1.0, 0.0, 1.0));
}

// A single pixel at the top left corner (0, 0) of a 64 x 64 image, and where each edge mode's reads meet it.
TEST(Occupancy, ReadsFollowTheEdgeModes)
{
    Sparse img(64, 64);
    img.set(0, 0, 0, 1.0f);
    Occupancy cells;
    cells.scan(img.view(), SerialRows());
    const double far = 100.0, nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double x1, x2, y1, y2;
        bool transparent, extend, mirror;  // reads only zeros
    } cases[] = {
        {"over the pixel", 0.0, 0.01, 0.0, 0.01, false, false, false},
        {"far right, top row", 0.9, 1.0, 0.0, 0.01, true, true, true},
        {"above and left of the image", -far, -1.0, -far, -1.0, true, false, false},
        {"left of the image, bottom rows", -far, -1.0, 0.9, 1.0, true, true, true},
        {"beyond the far corner", 1.5, 1.6, 1.5, 1.6, true, true, false},
        {"a bottom right patch", 0.6, 0.95, 0.6, 0.95, true, true, true},
        {"not a number", nan, 0.5, 0.5, 0.6, false, false, false},
        {"infinite", 0.5, 0.6, 0.5, std::numeric_limits<double>::infinity(), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cells.readsOnlyZeros(edgeTransparent, c.x1, c.x2, c.y1, c.y2), c.transparent);
        EXPECT_EQ(cells.readsOnlyZeros(edgeExtend, c.x1, c.x2, c.y1, c.y2), c.extend);
        EXPECT_EQ(cells.readsOnlyZeros(edgeMirror, c.x1, c.x2, c.y1, c.y2), c.mirror);
    }
}

// Whatever the range, every read inside it of a sparse image gives zero when the range is said to read
// only zeros: checked read by read over a grid of ranges and points, every edge mode.
TEST(Occupancy, ARangeSaidEmptyReadsOnlyZeros)
{
    Sparse img(97, 53, 5, -9);
    img.set(40, 10, 0, 1.0f);
    img.set(101, -9, 3, 0.5f);  // the right edge
    img.set(5, 43, 1, 2.0f);    // the bottom left corner
    Occupancy cells;
    cells.scan(img.view(), SerialRows());
    int said = 0;
    for (int mode : {edgeTransparent, edgeExtend, edgeMirror})
        for (double x = -1.3; x < 2.3; x += 0.071)
            for (double y = -1.3; y < 2.3; y += 0.083)
                for (double size : {0.004, 0.03, 0.2}) {
                    if (!cells.readsOnlyZeros(mode, x, x + size, y, y + size)) continue;
                    ++said;
                    for (int i = 0; i <= 8; ++i)
                        for (int j = 0; j <= 8; ++j) {
                            const Rgba c = bilinearAt(img.view(), x + size * i / 8, y + size * j / 8, mode);
                            ASSERT_TRUE(c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 0.0f)
                                << "mode " << mode << " at " << x + size * i / 8 << ", " << y + size * j / 8;
                        }
                }
    EXPECT_GT(said, 1000);  // the image is mostly empty: most ranges qualify
}

// An opaque image whose bounds start at (ox, oy): every alpha exactly 1.
Sparse opaqueImage(int w, int h, int x0, int y0)
{
    Sparse img(w, h, x0, y0);
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            img.set(x, y, 0, 0.25f + 0.001f * static_cast<float>(x));
            img.set(x, y, 3, 1.0f);
        }
    return img;
}

// A 64 x 64 opaque image but for one pixel at (40, 40), and where each edge mode's reads meet only
// alphas of 1. Only a scan asked to look for opacity says so.
TEST(Occupancy, OpaqueReadsFollowTheEdgeModes)
{
    Sparse img = opaqueImage(64, 64, 0, 0);
    img.set(40, 40, 3, 0.999f);
    const double far = 100.0, nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double x1, x2, y1, y2;
        bool transparent, extend, mirror;  // reads only alphas of 1
    } cases[] = {
        {"the top left quarter, inside", 0.1, 0.4, 0.1, 0.4, true, true, true},
        {"over the pixel", 0.6, 0.66, 0.6, 0.66, false, false, false},
        {"the first pixel's centre", 0.5 / 64, 0.4, 0.1, 0.4, false, true, true},
        {"left of the image, level with the pixel", -far, -1.0, 0.6, 0.66, false, true, false},
        {"across the right edge, level with the pixel", 0.9, 1.1, 0.6, 0.66, false, true, false},
        {"beyond the far corner", 1.5, 1.6, 1.5, 1.6, false, true, false},
        {"not a number", nan, 0.3, 0.1, 0.2, false, false, false},
        {"infinite", 0.1, 0.2, 0.1, std::numeric_limits<double>::infinity(), false, false, false},
    };
    Occupancy plain, cells;
    plain.scan(img.view(), SerialRows());
    cells.scan(img.view(), ThreadedRows(3), true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cells.readsOnlyOpaque(edgeTransparent, c.x1, c.x2, c.y1, c.y2), c.transparent);
        EXPECT_EQ(cells.readsOnlyOpaque(edgeExtend, c.x1, c.x2, c.y1, c.y2), c.extend);
        EXPECT_EQ(cells.readsOnlyOpaque(edgeMirror, c.x1, c.x2, c.y1, c.y2), c.mirror);
        for (int mode : {edgeTransparent, edgeExtend, edgeMirror})
            EXPECT_FALSE(plain.readsOnlyOpaque(mode, c.x1, c.x2, c.y1, c.y2));
    }
    // An alpha a rounding away from 1 is not 1.
    img.set(10, 10, 3, 0.99999994f);
    cells.scan(img.view(), SerialRows(), true);
    EXPECT_FALSE(cells.readsOnlyOpaque(edgeExtend, 0.1, 0.4, 0.1, 0.4));
    Occupancy empty;
    empty.scan(ImageView{}, SerialRows(), true);
    EXPECT_FALSE(empty.readsOnlyOpaque(edgeExtend, 0.0, 1.0, 0.0, 1.0));
}

// Whatever the range, every read inside it gives an alpha of exactly 1 when the range is said to read
// only such alphas: checked read by read over a grid of ranges and points, every edge mode.
TEST(Occupancy, ARangeSaidOpaqueReadsOnlyAlphasOfOne)
{
    Sparse img = opaqueImage(97, 53, 5, -9);
    img.set(40, 10, 3, 0.5f);
    img.set(101, -9, 3, 1.0000001f);  // the right edge
    img.set(5, 43, 3, 0.0f);          // the bottom left corner
    for (int x = 60; x < 80; ++x) img.set(x, 30, 3, std::numeric_limits<float>::quiet_NaN());
    Occupancy cells;
    cells.scan(img.view(), SerialRows(), true);
    int said = 0;
    for (int mode : {edgeTransparent, edgeExtend, edgeMirror})
        for (double x = -1.3; x < 2.3; x += 0.071)
            for (double y = -1.3; y < 2.3; y += 0.083)
                for (double size : {0.004, 0.03, 0.2}) {
                    if (!cells.readsOnlyOpaque(mode, x, x + size, y, y + size)) continue;
                    ++said;
                    for (int i = 0; i <= 8; ++i)
                        for (int j = 0; j <= 8; ++j) {
                            const Rgba c = bilinearAt(img.view(), x + size * i / 8, y + size * j / 8, mode);
                            ASSERT_EQ(c.a, 1.0f)
                                << "mode " << mode << " at " << x + size * i / 8 << ", " << y + size * j / 8;
                        }
                }
    EXPECT_GT(said, 1000);  // the extend and mirror modes read the opaque border from far outside
}

}  // namespace
}  // namespace kinova::fx
