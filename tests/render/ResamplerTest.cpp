#include "render/Resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "BlockMoments.h"
#include "Images.h"
#include "fx/EdgeSampler.h"
#include "fx/ShockAt.h"

namespace kinova::render {
namespace {

using test::Image;
using test::rampImage;

// The pose that maps the source onto the frame unchanged: centred, full size, opaque, with the
// remaining fields at their defaults. Tests alter single fields of it, so whatever changes in the
// picture comes from those fields.
TapPose restPose()
{
    TapPose p;
    p.x = 0.5;
    p.y = 0.5;
    p.scale = 1.0;
    p.opacity = 1.0;
    return p;
}

// Puts the given poses in as explicit taps, one sample each. An empty list leaves samples at 0, so
// callers that fill s.poses themselves must set the count afterwards. The list must not be longer
// than the poses array.
RenderSettings settingsWith(std::initializer_list<TapPose> poses, int edgeMode = 0)
{
    RenderSettings s;
    s.tapsExplicit = true;
    s.edgeMode = edgeMode;
    s.samples = static_cast<int32_t>(poses.size());
    int i = 0;
    for (const TapPose& p : poses) s.poses[i++] = p;
    return s;
}

Image render(const RenderSettings& s, const Image& src, int w, int h, int ox = 0, int oy = 0,
             fx::ShockMath math = fx::ShockMath::fast, const fx::Occupancy* cells = nullptr)
{
    Image out(w, h, ox, oy, -7.0f);
    const OutputImage o = out.output();
    ResampleFrame f = prepareResample(s, w, h);
    f.shockMath = math;
    // The exact warp comes with the exact reads: the whole frame in double coordinates.
    f.exactReads = math == fx::ShockMath::exact;
    f.sourceCells = cells;
    resampleWindow(f, src.view(), o, {o.x1, o.y1, o.x2, o.y2}, [] { return false; });
    return out;
}

// The resampling written out plainly: one pixel, one tap at a time, the warp without hoisting.
Image reference(const RenderSettings& s, const Image& src, int w, int h)
{
    // The output starts at (0, 0), so this stands only for frames rendered at that origin; the
    // source may have bounds anywhere.
    Image out(w, h);
    const RenderTaps taps = buildRenderTaps(s, w, h);
    const int n = clampedSamples(s.samples);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            // Positions are pixel centres as fractions of the frame: in a frame 96 wide, pixel 0
            // sits at 0.5 / 96 and pixel 95 at 95.5 / 96.
            const double u = (px + 0.5) / w, v = (py + 0.5) / h;
            float sum[4] = {0, 0, 0, 0};
            for (int i = 0; i < n; ++i) {
                const RenderTap& T = taps[static_cast<size_t>(i)];
                const fx::ShockTap& S = s.shocks[i];
                double x = u, y = v;
                // The flags are floats, hence the comparisons with 0.5. A tap is warped at most
                // once: here, on the frame position before the pose is undone, or below, on the
                // source position after it.
                if (S.sourceSpace < 0.5f && S.active >= 0.5f) {
                    // The warp works in float while the pose arithmetic around it is double.
                    // Keeping this narrowing matters, since the results are compared bit for bit
                    // in value.
                    const fx::ShockPoint p = fx::shockWarp(static_cast<float>(x), static_cast<float>(y), S);
                    x = p.x, y = p.y;
                }
                const double dx = x - T.centerX, dy = y - T.centerY;
                // Runs the pose backwards, from a frame position to the source position it shows:
                // the offset from the tap's centre goes through the tap's matrix and is added to
                // the source's middle, 0.5.
                double qx = 0.5 + T.m00 * dx + T.m01 * dy;
                double qy = 0.5 + T.m10 * dx + T.m11 * dy;
                if (S.sourceSpace > 0.5f) {
                    const fx::ShockPoint p = fx::shockWarp(static_cast<float>(qx), static_cast<float>(qy), S);
                    qx = p.x, qy = p.y;
                }
                const fx::Rgba c = fx::bilinearAt(src.view(), qx, qy, s.edgeMode);
                // Taps are added in index order in float and divided once at the end. Dividing
                // each tap first, or summing in double, would round differently and break the
                // zero-tolerance comparison.
                sum[0] += c.r * T.opacity;
                sum[1] += c.g * T.opacity;
                sum[2] += c.b * T.opacity;
                sum[3] += c.a * T.opacity;
            }
            for (int c = 0; c < 4; ++c) out.at(px, py)[c] = sum[c] / static_cast<float>(n);
        }
    return out;
}

// Compares the floats in storage order and ignores the bounds, so images with different origins
// can match. Reporting stops after five differences to keep a failed run readable.
void expectSame(const Image& a, const Image& b, float tolerance = 0.0f)
{
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    int bad = 0;
    for (size_t i = 0; i < a.pixels.size() && bad < 5; ++i) {
        // Written as a negated <= so that a NaN on either side counts as a difference; a plain >
        // would let it through.
        if (!(std::fabs(a.pixels[i] - b.pixels[i]) <= tolerance)) {
            ADD_FAILURE() << "float " << i << " (pixel " << i / 4 << "): " << a.pixels[i] << " vs " << b.pixels[i];
            ++bad;
        }
    }
}

// How far the fast reads may stray from the exact ones: a read's position in source pixels is off by at
// most 2^-23 (P + 11 s) on each axis, P the largest magnitude of a source bound (every read that takes the
// float path lies inside them) and s the tap's step in source pixels per output column. A bilinear read
// moves by at most its position's move times the largest step between neighbouring source pixels on that
// axis, and its float mix rounds differently by at most 2^-21 of the largest source value; each tap adds
// that times its opacity, and the frame divides the sum by the tap count (as a product with its inverse,
// one rounding more, 2^-24 of the result, which the mix's share covers).
struct ReadBound {
    double perChannel[4];
};

ReadBound readBound(const RenderSettings& s, const Image& src, int w, int h)
{
    const fx::ImageView v = src.view();
    const double P = std::max({std::abs(v.x1), std::abs(v.x2), std::abs(v.y1), std::abs(v.y2)});
    const double SW = v.x2 - v.x1, SH = v.y2 - v.y1;
    double stepX[4] = {0, 0, 0, 0}, stepY[4] = {0, 0, 0, 0}, largest[4] = {0, 0, 0, 0};
    for (int y = v.y1; y < v.y2; ++y)
        for (int x = v.x1; x < v.x2; ++x)
            for (int c = 0; c < 4; ++c) {
                const double here = v.pixel(x, y)[c];
                largest[c] = std::max(largest[c], std::fabs(here));
                if (x + 1 < v.x2) stepX[c] = std::max(stepX[c], std::fabs(v.pixel(x + 1, y)[c] - here));
                if (y + 1 < v.y2) stepY[c] = std::max(stepY[c], std::fabs(v.pixel(x, y + 1)[c] - here));
            }
    const RenderTaps taps = buildRenderTaps(s, w, h);
    const int n = clampedSamples(s.samples);
    ReadBound b = {{0, 0, 0, 0}};
    for (int i = 0; i < n; ++i) {
        const RenderTap& T = taps[static_cast<size_t>(i)];
        const double step = std::max(std::fabs(T.m00 * SW / w), std::fabs(T.m10 * SH / w));
        const double moved = std::ldexp(P + 11.0 * step, -23);
        for (int c = 0; c < 4; ++c)
            b.perChannel[c] += std::fabs(T.opacity) * (moved * (stepX[c] + stepY[c]) + std::ldexp(largest[c], -21)) / n;
    }
    return b;
}

// Fast against exact, within the bound; returns the largest share of the bound used.
double expectWithinReadBound(const Image& fast, const Image& exact, const ReadBound& bound)
{
    EXPECT_EQ(fast.pixels.size(), exact.pixels.size());
    double worst = 0.0;
    int bad = 0;
    for (size_t i = 0; i < fast.pixels.size() && i < exact.pixels.size(); ++i) {
        const double share = std::fabs(double(fast.pixels[i]) - exact.pixels[i]) / bound.perChannel[i % 4];
        worst = std::max(worst, share);
        if (!(share <= 1.0) && bad++ < 5)
            ADD_FAILURE() << "float " << i << " (pixel " << i / 4 << "): " << fast.pixels[i] << " vs "
                          << exact.pixels[i] << ", bound " << bound.perChannel[i % 4];
    }
    return worst;
}

TEST(Resampler, RestPoseReproducesTheSourceExactly)
{
    // Odd and even sizes, origins on both sides of zero, and a single pixel, which has no
    // neighbour to interpolate with. Source and output share their bounds, so each read lands on a
    // pixel centre and the edge mode must make no difference.
    struct Case {
        int w, h, ox, oy;
    } cases[] = {{17, 9, 0, 0}, {64, 36, 5, -3}, {1, 1, 0, 0}, {40, 90, -20, 7}};
    for (const Case& c : cases)
        for (int mode : {0, 1, 2}) {
            SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " mode " << mode);
            const Image src = rampImage(c.w, c.h, c.ox, c.oy);
            expectSame(render(settingsWith({restPose()}, mode), src, c.w, c.h, c.ox, c.oy), src);
        }
}

TEST(Resampler, EdgeModesFillWhatLiesOutsideTheSource)
{
    const int W = 24, H = 10;
    const Image src = rampImage(W, H);

    // With the centre at 2.5 the source position is u - 2, between -2 and -1 across the whole
    // frame. Every read is therefore left of the source: transparent gives zero, and extend
    // repeats column 0 of the same row.
    TapPose gone = restPose();
    gone.x = 2.5;  // the block two frame widths to the right: nothing of it lands in the frame
    const Image transparent = render(settingsWith({gone}, fx::edgeTransparent), src, W, H);
    for (float v : transparent.pixels) ASSERT_EQ(v, 0.0f);

    const Image extend = render(settingsWith({gone}, fx::edgeExtend), src, W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 4; ++c) ASSERT_EQ(extend.at(x, y)[c], src.at(0, y)[c]) << x << "," << y;

    // Here the source position is u - 1. Column 0 of 24 reads at -23.5 / 24, which mirrors to 23.5
    // / 24, the centre of column 23.
    TapPose once = restPose();
    once.x = 1.5;  // one width to the right: the mirror image of the source
    const Image mirror = render(settingsWith({once}, fx::edgeMirror), src, W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 4; ++c) ASSERT_NEAR(mirror.at(x, y)[c], src.at(W - 1 - x, y)[c], 2e-3) << x << "," << y;

    // The source position becomes (u - 2, v + 2). Mirroring repeats every two widths or heights,
    // so both shifts drop out. The tolerance is about two float steps at the ramp's largest red,
    // 9024.
    TapPose twice = restPose();
    twice.x = 2.5;
    twice.y = -1.5;  // two widths across, two heights down: the mirror repeats the source itself
    expectSame(render(settingsWith({twice}, fx::edgeMirror), src, W, H), src, 2e-3f);
}

TEST(Resampler, OpacityScalesAllFourChannels)
{
    const Image src = rampImage(12, 8);
    TapPose half = restPose();
    // Halving a float is exact at these sizes, so the comparison needs no tolerance. Alpha is
    // scaled along with the colours.
    half.opacity = 0.5;
    const Image out = render(settingsWith({half}), src, 12, 8);
    for (size_t i = 0; i < src.pixels.size(); ++i) ASSERT_EQ(out.pixels[i], src.pixels[i] * 0.5f) << i;
}

TEST(Resampler, AveragesOverTheClampedTapCount)
{
    const Image src = rampImage(10, 6);
    RenderSettings s;
    s.tapsExplicit = true;
    for (int i = 0; i < kMaxTaps; ++i) {
        // A different opacity per tap makes the average reveal which taps were counted. Three
        // samples give (1 + 2 + 3) / 16 / 3 = 0.125, twelve give 0.40625. Zero and negative counts
        // fall back to the first tap alone, and 20 is cut to twelve.
        s.poses[i] = restPose();
        s.poses[i].opacity = (i + 1) / 16.0;  // sums to 78/16 over twelve taps
    }
    struct Case {
        int samples;
        float weight;
    } cases[] = {{0, 1.0f / 16}, {-5, 1.0f / 16}, {3, 6.0f / 16 / 3}, {12, 78.0f / 16 / 12}, {20, 78.0f / 16 / 12}};
    for (const Case& c : cases) {
        s.samples = c.samples;
        const Image out = render(s, src, 10, 6);
        // The tolerance grows with the pixel because the ramp's red reaches 5010, where a fixed
        // 1e-6 would be finer than float can hold.
        for (size_t i = 0; i < src.pixels.size(); ++i)
            ASSERT_NEAR(out.pixels[i], src.pixels[i] * c.weight, 1e-6 * (1 + src.pixels[i])) << "samples " << c.samples;
    }
}

TEST(Resampler, BlurredFrameIsTheAverageOfItsSingleTapFrames)
{
    const int W = 48, H = 27;
    const Image src = test::blockImage(W, H, 20, 9);
    // The empty list leaves samples at 0, so the count is set by hand before the poses are filled
    // in.
    RenderSettings blurred = settingsWith({}, fx::edgeExtend);
    blurred.samples = 5;
    // Position, scale, angle, strain and opacity all change from tap to tap, so a tap drawn with a
    // neighbour's value for one of them shifts the average.
    for (int i = 0; i < 5; ++i) {
        TapPose p = restPose();
        p.x = 0.42 + 0.03 * i;
        p.y = 0.55 - 0.01 * i;
        p.scale = 0.8 + 0.05 * i;
        p.angle = 4.0 * i;
        p.strain = {0.02 * i, -0.01 * i};
        p.opacity = 1.0 - 0.1 * i;
        blurred.poses[i] = p;
    }
    const Image all = render(blurred, src, W, H);
    Image average(W, H);
    for (int i = 0; i < 5; ++i) {
        const Image one = render(settingsWith({blurred.poses[i]}, fx::edgeExtend), src, W, H);
        for (size_t k = 0; k < one.pixels.size(); ++k) average.pixels[k] += one.pixels[k];
    }
    for (float& v : average.pixels) v /= 5.0f;
    expectSame(all, average, 1e-6f);
}

TEST(Resampler, RendersTheBlockAtItsPose)
{
    const int W = 320, H = 180;
    const Image src = test::blockImage(W, H, 120, 40);
    // Each pose keeps the whole block inside the frame; a clipped block would lose area and shift
    // its centre. At scale 0.5 the expected area is 4800 / 4 = 1200, with the tolerance staying at
    // 48 pixels.
    struct Case {
        double x, y, scale, angle;
    } cases[] = {{0.5, 0.5, 1.0, 0.0}, {0.62, 0.4, 0.5, 30.0}, {0.3, 0.66, 0.75, -70.0}, {0.55, 0.5, 1.2, 135.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " scale " << c.scale << " angle " << c.angle);
        TapPose p = restPose();
        p.x = c.x, p.y = c.y, p.scale = c.scale, p.angle = c.angle;
        const test::BlockMoments m = test::blockMoments(render(settingsWith({p}), src, W, H));
        EXPECT_NEAR(m.centerX, c.x * W, 0.05);
        EXPECT_NEAR(m.centerY, c.y * H, 0.05);
        EXPECT_NEAR(m.area, 120.0 * 40.0 * c.scale * c.scale, 120.0 * 40.0 * 0.01);
        EXPECT_NEAR(test::angleDifference(m.angle, c.angle), 0.0, 0.5);
    }
}

TEST(Resampler, AbortLeavesTheRemainingRowsAsTheyWere)
{
    const Image src = rampImage(16, 10);
    Image out(16, 10, 0, 0, -7.0f);
    const OutputImage o = out.output();
    const ResampleFrame f = prepareResample(settingsWith({restPose()}), 16, 10);
    int asked = 0;
    // The callback is asked before each row. Calls one to four let rows 0 to 3 through, and the
    // fifth stops the render before row 4 is touched. The false return tells the caller that the
    // frame is incomplete.
    EXPECT_FALSE(resampleWindow(f, src.view(), o, {0, 0, 16, 10}, [&] { return ++asked > 4; }));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 4; ++c) ASSERT_EQ(out.at(x, y)[c], y < 4 ? src.at(x, y)[c] : -7.0f) << x << "," << y;
}

TEST(Resampler, RendersOnlyTheWindow)
{
    const Image src = rampImage(16, 10);
    Image out(16, 10, 0, 0, -7.0f);
    const OutputImage o = out.output();
    const ResampleFrame f = prepareResample(settingsWith({restPose()}), 16, 10);
    // The window's upper bounds are exclusive: columns 3 to 10 and rows 2 to 6 are written, and
    // everything else must keep its fill. A finished window returns true.
    EXPECT_TRUE(resampleWindow(f, src.view(), o, {3, 2, 11, 7}, [] { return false; }));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 3 && x < 11 && y >= 2 && y < 7;
            ASSERT_EQ(out.at(x, y)[0], inside ? src.at(x, y)[0] : -7.0f) << x << "," << y;
        }
}

TEST(Resampler, SamplesASourceOverItsOwnBounds)
{
    const Image src = rampImage(20, 10, 3, 4);
    // Same size, other origin: output pixel (i, j) reads source pixel (3 + i, 4 + j).
    const Image same = render(settingsWith({restPose()}), src, 20, 10);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 20; ++i)
            for (int c = 0; c < 4; ++c) ASSERT_EQ(same.at(i, j)[c], src.at(3 + i, 4 + j)[c]) << i << "," << j;
    // Three times larger: output pixel (3i + 1, 3j + 1) lands on the centre of source pixel (3 + i, 4 + j).
    const Image large = render(settingsWith({restPose()}), src, 60, 30);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 20; ++i)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(large.at(3 * i + 1, 3 * j + 1)[c], src.at(3 + i, 4 + j)[c]) << i << "," << j;
}

TEST(Resampler, MatchesThePlainComputation)
{
    const int W = 96, H = 54;
    const Image src = rampImage(W, H);
    fx::Shock shock;
    shock.shockEnabled = true;
    shock.shockTail = 0.5;
    struct Variant {
        const char* name;
        bool turned;  // rotation and shear: every pixel reads its own source row
        bool shocks;
        double y;     // 1.3: part of the block above the frame
        bool hidden;  // one tap at opacity 0, which still counts in the average
    } variants[] = {
        {"turned with shockwaves", true, true, 0.5, false},
        {"level", false, false, 0.5, false},
        {"level, partly above the frame", false, false, 1.3, false},
        {"level with shockwaves", false, true, 0.5, false},
        {"turned, a tap hidden", true, false, 0.5, true},
        {"level with shockwaves, a tap hidden", false, true, 0.5, true},
    };
    for (const Variant& variant : variants)
        for (int target : {0, 1})
            for (int mode : {0, 1, 2}) {
                SCOPED_TRACE(::testing::Message() << variant.name << ", target " << target << ", mode " << mode);
                shock.shockTarget = target;
                RenderSettings s = settingsWith({}, mode);
                s.samples = 4;
                for (int i = 0; i < 4; ++i) {
                    TapPose p = restPose();
                    p.x = 0.5 + 0.02 * i;
                    p.y = variant.y - 0.1 * i;
                    p.angle = variant.turned ? 3.0 * i : 0.0;
                    p.scale = 0.9;
                    p.strain = {0.1, variant.turned ? 0.05 * i : 0.0};
                    p.pivot = {0.01, -0.02};
                    p.opacity = variant.hidden && i == 1 ? 0.0 : 0.7 + 0.1 * i;
                    s.poses[i] = p;
                    if (variant.shocks) s.shocks[i] = fx::shockAt(0.3 + 0.01 * i, 0.0, 0.55, 0.45, W, H, shock);
                }
                s.shocks[2] = fx::ShockTap{};  // one tap past the impact's life
                ASSERT_EQ(s.shocks[0].active >= 0.5f, variant.shocks);
                expectSame(render(s, src, W, H, 0, 0, fx::ShockMath::exact), reference(s, src, W, H));
                if (!variant.shocks)
                    expectWithinReadBound(render(s, src, W, H), reference(s, src, W, H), readBound(s, src, W, H));
            }
}

// A tap at opacity 0 adds nothing, even where it reads values that are not finite: the frame is the
// plain computation with that tap reading finite values, every other tap reading only finite ones.
TEST(Resampler, AHiddenTapAddsNothingWhateverItReads)
{
    const int W = 64, H = 40;
    Image src = rampImage(W, H);
    // The left quarter, which only the hidden tap reads.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < 12; ++x) src.at(x, y)[(x + y) % 4] = (x + y) % 2 ? NAN : -INFINITY;
    Image finite = rampImage(W, H);
    for (bool turned : {false, true})
        for (int mode : {0, 1, 2}) {
            SCOPED_TRACE(::testing::Message() << (turned ? "turned" : "level") << ", mode " << mode);
            RenderSettings s = settingsWith({}, mode);
            s.samples = 4;  // a count whose inverse is exact: the fast frame's average takes the same bits
            for (int i = 0; i < 4; ++i) {
                TapPose p = restPose();
                // The others show the source's middle, enlarged; the hidden tap its left part.
                p.x = i == 1 ? 0.8 : 0.5 + 0.01 * i;
                p.scale = i == 1 ? 1.0 : 2.2;
                p.angle = turned ? 5.0 * i : 0.0;
                p.opacity = i == 1 ? 0.0 : 0.5 + 0.1 * i;
                s.poses[i] = p;
            }
            const Image want = reference(s, finite, W, H);
            expectSame(render(s, src, W, H, 0, 0, fx::ShockMath::exact), want);
            if (!turned) expectSame(render(s, src, W, H), want);
        }
}

// With the warp's fast sines and exponentials and the float read positions the sample positions move by
// float rounding only, so each channel of the frame differs from the exact one by at most
// kFrameRoundingShare of the channel's range over the source (a read's value moves by its neighbours'
// difference times the position's move, and at the source's edge in transparent mode that difference is
// the whole value), and by more than kFrameLooseShare for at most kFrameLooseCount of the channels.
// The warp's tables move a warped point by at most 2.5e-7 image heights more (along its radius; a
// height is H pixels of the output for the output warp, of the source for the source warp), and a tap
// at scale 0.8 reads 1 / 0.8 source pixels per output pixel: a read moves by at most kTableMove source
// pixels more, its moves in x and in y summing to at most sqrt(2) times that. Each of the three taps
// weighs a third and may read across the source's edge, so a channel moves by at most sqrt(2) kTableMove
// of its range more (4.8e-5). Inside the source the ramp changes by at most 1 / 107 of a range per source pixel (red,
// 1000 a row over 107192; blue, 1 a row over 108), so there the tables add at most 4.5e-7; extend and
// mirror meet no jump of a whole value at the edges either, so there every channel stays within
// kFrameLooseShare (the rounding) and that. Measured: 4.8e-6 of the range at most in transparent mode,
// 2.2e-7 in the others (2.8e-6 with the packets evaluated).
TEST(Resampler, FastShockStaysWithinTheStatedToleranceOfTheExactFrame)
{
    constexpr int W = 192, H = 108;
    constexpr double kFrameRoundingShare = 4e-6, kFrameLooseShare = 5e-7, kFrameLooseCount = 0.02;
    constexpr double kTableMove = 2.5e-7 * H / 0.8;
    constexpr double kFrameMaxShare = kFrameRoundingShare + 1.4142135623730951 * kTableMove;
    constexpr double kSmoothMaxShare = kFrameLooseShare + 1.4142135623730951 * kTableMove * 1000.0 / 107192.0;
    const Image src = rampImage(W, H);
    double range[4] = {0, 0, 0, 0};  // from 0, which transparent reads mix in, to the largest value
    for (size_t i = 0; i < src.pixels.size(); ++i)
        range[i % 4] = std::max(range[i % 4], double(std::fabs(src.pixels[i])));
    fx::Shock shock;
    shock.shockEnabled = true;
    shock.shockTail = 0.5;
    bool changed = false;
    for (int target : {0, 1})
        for (int mode : {fx::edgeExtend, fx::edgeMirror, fx::edgeTransparent})
            for (double t : {0.05, 0.2, 0.45}) {
                SCOPED_TRACE(::testing::Message() << "target " << target << ", mode " << mode << ", t " << t);
                shock.shockTarget = target;
                RenderSettings s = settingsWith({}, mode);
                s.samples = 3;
                for (int i = 0; i < 3; ++i) {
                    TapPose p = restPose();
                    p.x = 0.5 + 0.02 * i;
                    p.angle = 4.0 * i;
                    p.scale = 0.8;
                    s.poses[i] = p;
                    s.shocks[i] = fx::shockAt(t + 0.01 * i, 0.0, 0.55, 0.45, W, H, shock);
                }
                const Image fast = render(s, src, W, H), exact = render(s, src, W, H, 0, 0, fx::ShockMath::exact);
                double worst = 0.0;
                size_t loose = 0;
                for (size_t i = 0; i < fast.pixels.size(); ++i) {
                    const double share = std::fabs(double(fast.pixels[i]) - exact.pixels[i]) / range[i % 4];
                    changed = changed || share != 0.0;
                    worst = std::max(worst, share);
                    loose += share > kFrameLooseShare ? 1 : 0;
                }
                EXPECT_LE(worst, mode == fx::edgeTransparent ? kFrameMaxShare : kSmoothMaxShare);
                EXPECT_LE(double(loose) / double(fast.pixels.size()), kFrameLooseCount);
            }
    EXPECT_TRUE(changed);  // the fast path is used
}

// Reads that stay inside the source and reads that cross its edges, over many poses, every edge mode,
// level and turned taps, and sources whose bounds do not start at the origin (some negative, some far
// from it, where float positions are coarsest): the exact reads give the plain computation's bits, the
// fast ones stay within their bound of it.
TEST(Resampler, MatchesThePlainComputationOverManyPoses)
{
    const int W = 83, H = 47;
    double worst = 0.0;
    bool changed = false;
    for (int origin : {0, 1, 2})
        for (int mode : {0, 1, 2})
            for (int k = 0; k < 12; ++k) {
                const int ox = origin == 1 ? -37 : (origin == 2 ? 6001 : 0),
                          oy = origin == 1 ? 5 : (origin == 2 ? -3003 : 0);
                const Image src = rampImage(61 + k, 39 + 2 * k, ox, oy);
                SCOPED_TRACE(::testing::Message() << "origin " << origin << ", mode " << mode << ", pose " << k);
                RenderSettings s = settingsWith({}, mode);
                s.samples = 5;
                for (int i = 0; i < 5; ++i) {
                    TapPose p = restPose();
                    p.x = 0.3 + 0.05 * k + 0.03 * i;
                    p.y = 0.75 - 0.04 * k + 0.02 * i;
                    p.angle = (k % 3 == 0) ? 0.0 : -20.0 + 3.7 * k + 2.0 * i;
                    p.scale = 0.6 + 0.07 * k;
                    p.strain = {0.05 * (k % 4), (k % 3 == 0) ? 0.0 : 0.03 * i};
                    p.opacity = 0.5 + 0.1 * i;
                    s.poses[i] = p;
                }
                const Image plain = reference(s, src, W, H), fast = render(s, src, W, H);
                expectSame(render(s, src, W, H, 0, 0, fx::ShockMath::exact), plain);
                worst = std::max(worst, expectWithinReadBound(fast, plain, readBound(s, src, W, H)));
                changed = changed ||
                          std::memcmp(fast.pixels.data(), plain.pixels.data(), fast.pixels.size() * sizeof(float)) != 0;
            }
    EXPECT_TRUE(changed);  // the fast reads are used
    RecordProperty("largestShareOfTheBound", std::to_string(worst));
}

// The shock tables go into the storage the caller keeps (nothing of the frame's own), within the floats
// asked for, and storage that holds another frame's tables gives the bits of fresh storage for each tap.
TEST(Resampler, ShockTablesLiveInTheStorageGivenWhateverItHeld)
{
    const int W = 160, H = 90;
    const Image src = rampImage(W, H);
    fx::Shock shock;
    shock.shockEnabled = true;
    shock.shockTail = 0.5;
    const auto settingsAt = [&](double t, int target) {
        shock.shockTarget = target;
        RenderSettings s = settingsWith({}, fx::edgeTransparent);
        s.samples = 4;
        for (int i = 0; i < 4; ++i) {
            TapPose p = restPose();
            p.x = 0.5 + 0.02 * i;
            p.angle = 3.0 * i;
            s.poses[i] = p;
            if (i != 1) s.shocks[i] = fx::shockAt(t + 0.02 * i, 0.0, 0.45, 0.55, W, H, shock);
        }
        return s;
    };
    const RenderSettings first = settingsAt(0.1, 0), second = settingsAt(0.4, 1);
    ASSERT_EQ(second.shocks[1].active, 0.0f);
    std::vector<float> kept(resampleTableFloats(first) + resampleTableFloats(second), 0.0f);
    prepareResample(first, W, H, kept.data());
    const ResampleFrame f = prepareResample(second, W, H, kept.data());
    EXPECT_EQ(f.ownTables, nullptr);
    int tabulated = 0;
    for (int i = 0; i < f.samples; ++i) {
        const fx::PreparedShock& p = f.shocks[i];
        if (p.intervals == 0) continue;
        ++tabulated;
        EXPECT_GE(p.table, kept.data());
        EXPECT_LE(p.table + fx::tableFloats(p), kept.data() + resampleTableFloats(second));
    }
    EXPECT_EQ(tabulated, 3);
    // Against each tap's table in fresh storage of its own.
    ResampleFrame apart = f;
    std::vector<std::vector<float>> own(kMaxTaps, std::vector<float>(fx::PreparedShock::kTableFloats));
    for (int i = 0; i < f.samples; ++i)
        apart.shocks[i] = fx::prepareShock(second.shocks[i], own[i].data(), own[i].size());
    Image reused(W, H, 0, 0, -7.0f), fresh(W, H, 0, 0, -7.0f);
    resampleWindow(f, src.view(), reused.output(), {0, 0, W, H}, [] { return false; });
    resampleWindow(apart, src.view(), fresh.output(), {0, 0, W, H}, [] { return false; });
    ASSERT_EQ(0, std::memcmp(fresh.pixels.data(), reused.pixels.data(), fresh.pixels.size() * sizeof(float)));
}

// A pixel's value depends on the pixel and the frame alone: rendering the frame in windows that start at
// any column and row, and in lanes of four or of eight, gives the same bits, on every read path (level,
// turned, warped in output or in source space, reads crossing the edges).
TEST(Resampler, WindowsAndLaneWidthsChangeNoBit)
{
    const int W = 150, H = 40;
    const Image src = rampImage(131, 37, -9, 4);
    fx::Shock shock;
    shock.shockEnabled = true;
    shock.shockForce = 200.0;
    shock.shockTail = 0.5;
    for (int target : {-1, 0, 1})
        for (int mode : {fx::edgeTransparent, fx::edgeExtend, fx::edgeMirror}) {
            SCOPED_TRACE(::testing::Message() << "target " << target << ", mode " << mode);
            shock.shockTarget = target < 0 ? 0 : target;
            RenderSettings s = settingsWith({}, mode);
            s.samples = 4;
            for (int i = 0; i < 4; ++i) {
                TapPose p = restPose();
                p.x = 0.45 + 0.04 * i;
                p.y = 0.52 - 0.03 * i;
                p.angle = i == 0 ? 0.0 : 5.0 * i;  // the first tap level
                p.scale = 0.9 + 0.1 * i;
                p.opacity = 0.6 + 0.1 * i;
                s.poses[i] = p;
                if (target >= 0) s.shocks[i] = fx::shockAt(0.2 + 0.01 * i, 0.0, 0.5, 0.5, W, H, shock);
            }
            const Image whole = render(s, src, W, H);
            Image pieces(W, H, 0, 0, -7.0f), narrow(W, H, 0, 0, -7.0f);
            ResampleFrame f = prepareResample(s, W, H);
            const int xs[] = {0, 3, 13, 14, 77, 141, W}, ys[] = {0, 1, 6, 23, H};
            for (int a = 0; a + 1 < 7; ++a)
                for (int b = 0; b + 1 < 5; ++b)
                    resampleWindow(f, src.view(), pieces.output(), {xs[a], ys[b], xs[a + 1], ys[b + 1]},
                                   [] { return false; });
            f.wideLanes = false;
            resampleWindow(f, src.view(), narrow.output(), {0, 0, W, H}, [] { return false; });
            ASSERT_EQ(0, std::memcmp(whole.pixels.data(), pieces.pixels.data(), whole.pixels.size() * sizeof(float)));
            ASSERT_EQ(0, std::memcmp(whole.pixels.data(), narrow.pixels.data(), whole.pixels.size() * sizeof(float)));
        }
}

// A block and a lone pixel on transparency: taps whose row strips read only the empty parts are passed
// over, and that changes no bit, whatever the pose, the shock, its target, the edge mode or the warp's math.
TEST(Resampler, PassingOverTheSourcesEmptyPartsChangesNoBit)
{
    const int W = 300, H = 170;
    Image src(W, H, -20, 10);
    for (int y = 70; y < 100; ++y)
        for (int x = 100; x < 160; ++x) {
            float* p = src.at(x, y);
            p[0] = static_cast<float>(x) * 0.01f, p[1] = static_cast<float>(y) * 0.02f, p[2] = -0.5f, p[3] = 0.8f;
        }
    src.at(279, 179)[1] = 3.0f;  // the bottom right corner, which extend and mirror spread along the edges
    fx::Occupancy cells;
    cells.scan(src.view(), fx::SerialRows());
    fx::Shock shock;
    shock.shockEnabled = true;
    shock.shockForce = 200.0;
    shock.shockTail = 0.4;
    int tried = 0;
    for (int mode : {fx::edgeTransparent, fx::edgeExtend, fx::edgeMirror})
        for (int target : {-1, 0, 1})  // -1: no shock
            for (int k = 0; k < 6; ++k) {
                SCOPED_TRACE(::testing::Message() << "mode " << mode << ", target " << target << ", pose " << k);
                shock.shockTarget = target < 0 ? 0 : target;
                RenderSettings s = settingsWith({}, mode);
                s.samples = 3;
                for (int i = 0; i < 3; ++i) {
                    TapPose p = restPose();
                    p.x = 0.35 + 0.07 * k + 0.02 * i;
                    p.y = 0.6 - 0.05 * k;
                    p.angle = k % 2 ? 0.0 : 7.0 * k + 3.0 * i;
                    p.scale = (k == 5) ? 0.25 : 0.7 + 0.25 * k;
                    p.strain = {0.04 * (k % 3), 0.0};
                    p.opacity = 0.6 + 0.2 * i;
                    s.poses[i] = p;
                    if (target >= 0) s.shocks[i] = fx::shockAt(0.05 + 0.15 * k + 0.01 * i, 0.0, 0.5, 0.5, W, H, shock);
                }
                for (fx::ShockMath math : {fx::ShockMath::fast, fx::ShockMath::exact}) {
                    const Image plain = render(s, src, W, H, 3, -4, math);
                    const Image passed = render(s, src, W, H, 3, -4, math, &cells);
                    ASSERT_EQ(0, std::memcmp(plain.pixels.data(), passed.pixels.data(),
                                             plain.pixels.size() * sizeof(float)));
                    ++tried;
                }
            }
    EXPECT_EQ(tried, 108);
}

}  // namespace
}  // namespace kinova::render
