/*
 * Passes poses to buildRenderTaps and checks the centre, matrix and opacity of the taps it
 * returns. A tap leads from an output point back to the source, so the main test carries source
 * points forwards with place(), which takes its strain matrix from expStrain(), and requires the
 * tap to return them to where they began. The other tests pin the identity, the number of taps,
 * the floor of the scale and the interpolation between two poses.
 */
#include "render/RenderTap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kinova::render {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Angle, strain and pivot keep the defaults of TapPose, which the identity test needs to be
// neutral.
TapPose restPose()
{
    TapPose p;
    p.x = 0.5;
    p.y = 0.5;
    p.scale = 1.0;
    p.opacity = 1.0;
    return p;
}

// The list must be no longer than s.poses, since the loop writes without checking.
RenderSettings withPoses(std::initializer_list<TapPose> poses)
{
    RenderSettings s;
    s.tapsExplicit = true;
    s.samples = static_cast<int32_t>(poses.size());
    int i = 0;
    for (const TapPose& p : poses) s.poses[i++] = p;
    return s;
}

bool allZero(const RenderTap& t)
{
    return t.centerX == 0 && t.centerY == 0 && t.m00 == 0 && t.m01 == 0 && t.m10 == 0 && t.m11 == 0 && t.opacity == 0 &&
           t.padding == 0;
}

TEST(BuildRenderTaps, RestPoseIsTheIdentity)
{
    // The frame is not square, so an aspect ratio left in the matrix would show up here.
    const RenderTaps taps = buildRenderTaps(withPoses({restPose()}), 1920, 1080);
    EXPECT_EQ(taps[0].centerX, 0.5f);
    EXPECT_EQ(taps[0].centerY, 0.5f);
    EXPECT_EQ(taps[0].m00, 1.0f);
    EXPECT_EQ(taps[0].m01, 0.0f);
    EXPECT_EQ(taps[0].m10, 0.0f);
    EXPECT_EQ(taps[0].m11, 1.0f);
    EXPECT_EQ(taps[0].opacity, 1.0f);
    for (size_t i = 1; i < taps.size(); ++i) EXPECT_TRUE(allZero(taps[i])) << i;
}

TEST(BuildRenderTaps, TapCountIsClampedToOneThroughTwelve)
{
    struct Case {
        int samples;
        int built;
    } cases[] = {{-4, 1}, {0, 1}, {1, 1}, {7, 7}, {12, 12}, {20, 12}};
    for (const Case& c : cases) {
        RenderSettings s;
        s.tapsExplicit = true;
        s.samples = c.samples;
        // All poses are filled, so a tap built beyond the expected count has opacity 1 and cannot
        // pass for an unused one.
        for (TapPose& p : s.poses) p = restPose();
        const RenderTaps taps = buildRenderTaps(s, 64, 32);
        for (int i = 0; i < kMaxTaps; ++i) {
            // One comparison checks both sides: with 7 samples, tap 6 must hold something and tap
            // 7 must be all zero.
            EXPECT_EQ(allZero(taps[static_cast<size_t>(i)]), i >= c.built) << "samples " << c.samples << " tap " << i;
        }
    }
}

// exp of the symmetric traceless matrix [[a, b], [b, -a]] by its power series, as an independent check.
void expStrain(double a, double b, double E[2][2])
{
    // term holds M^k / k!, starting from the identity for k = 0. For a = -0.3, b = 0 the sum tends
    // to a diagonal of about 0.741 and 1.350, whose product is 1: the strain keeps the area.
    double term[2][2] = {{1, 0}, {0, 1}};
    E[0][0] = 1, E[0][1] = 0, E[1][0] = 0, E[1][1] = 1;
    const double M[2][2] = {{a, b}, {b, -a}};
    for (int k = 1; k < 40; ++k) {
        // Both columns of a row read the old term, so the product cannot be written in place.
        double next[2][2];
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) next[r][c] = (term[r][0] * M[0][c] + term[r][1] * M[1][c]) / k;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                term[r][c] = next[r][c];
                E[r][c] += next[r][c];
            }
    }
}

// Forward placement of a source offset d (normalised, from the source centre): turned by the angle,
// scaled, deformed about the pivot point, in height units; returns the normalised output point.
void place(const TapPose& p, double A, double dx, double dy, double& ox, double& oy)
{
    double E[2][2];
    expStrain(p.strain.a, p.strain.b, E);
    // dx is a fraction of the width and dy of the height. Multiplying dx by A puts both in
    // heights, without which the rotation would skew the block in a frame that is not square.
    const double th = p.angle * kPi / 180.0;
    // rigid placement of the point, isotropic units
    const double rx = p.scale * (std::cos(th) * dx * A - std::sin(th) * dy);
    const double ry = p.scale * (std::sin(th) * dx * A + std::cos(th) * dy);
    const double px = p.x * A + rx, py = p.y + ry;
    // deformation about the pivot point
    const double cx = (p.x + p.pivot.x) * A, cy = p.y + p.pivot.y;
    // The pivot is an offset from the pose's centre. A point lying on it has px - cx and py - cy
    // of zero and stays put under the strain.
    const double qx = cx + E[0][0] * (px - cx) + E[0][1] * (py - cy);
    const double qy = cy + E[1][0] * (px - cx) + E[1][1] * (py - cy);
    ox = qx / A;
    oy = qy;
}

TEST(BuildRenderTaps, TapsInvertThePlacementOfTheBlock)
{
    struct Case {
        const char* name;
        double x, y, scale, angle, a, b, pivotX, pivotY;
    } cases[] = {
        {"translation", 0.7, 0.3, 1.0, 0.0, 0, 0, 0, 0},
        {"scale", 0.5, 0.5, 0.4, 0.0, 0, 0, 0, 0},
        {"rotation", 0.5, 0.5, 1.0, 30.0, 0, 0, 0, 0},
        {"squash", 0.5, 0.5, 1.0, 0.0, -0.3, 0.0, 0, 0},
        {"shear strain", 0.4, 0.6, 1.0, 0.0, 0.1, 0.25, 0, 0},
        {"tiny strain uses the series", 0.5, 0.5, 1.0, 0.0, 3e-9, -2e-9, 0, 0},
        {"everything with a pivot", 0.62, 0.41, 0.8, -47.0, 0.2, -0.15, 0.05, -0.08},
    };
    for (double A : {1.0, 16.0 / 9.0, 0.5}) {
        const int H = 360;
        const int W = static_cast<int>(std::lround(H * A));
        // Taken from the whole pixel sizes, because those are what buildRenderTaps receives.
        const double a = static_cast<double>(W) / H;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TapPose p = restPose();
            p.x = c.x, p.y = c.y, p.scale = c.scale, p.angle = c.angle;
            p.strain = {c.a, c.b};
            p.pivot = {c.pivotX, c.pivotY};
            const RenderTap t = buildRenderTaps(withPoses({p}), W, H)[0];
            // Nine points that are not all on one line, enough to settle both the centre and the
            // matrix.
            for (double dx : {-0.3, 0.0, 0.25})
                for (double dy : {-0.2, 0.1, 0.4}) {
                    double ox, oy;
                    place(p, a, dx, dy, ox, oy);
                    // For the "scale" case, dx = 0.25 lands at 0.6; from a centre of 0.5 that is
                    // an offset of 0.1, and m00 = 1 / 0.4 = 2.5 turns it back into 0.25.
                    const double ux = ox - t.centerX, uy = oy - t.centerY;
                    EXPECT_NEAR(0.5 + t.m00 * ux + t.m01 * uy, 0.5 + dx, 2e-6) << "aspect " << a;
                    EXPECT_NEAR(0.5 + t.m10 * ux + t.m11 * uy, 0.5 + dy, 2e-6) << "aspect " << a;
                }
        }
    }
}

TEST(BuildRenderTaps, ScaleIsFlooredAtOneTenThousandth)
{
    // All three lie below 0.0001 and must act like it, giving 1 / 0.0001 = 10000. Without the
    // floor, zero would have no inverse and -2 would turn the block over.
    for (double scale : {0.0, -2.0, 0.00005}) {
        TapPose p = restPose();
        p.scale = scale;
        const RenderTap t = buildRenderTaps(withPoses({p}), 100, 100)[0];
        EXPECT_FLOAT_EQ(t.m00, 10000.0f) << scale;
        EXPECT_FLOAT_EQ(t.m11, 10000.0f) << scale;
    }
}

TEST(BuildRenderTaps, ImplicitTapsInterpolateFirstToLastPose)
{
    RenderSettings s;
    s.tapsExplicit = false;
    // Five taps make four equal steps with both ends included: x runs 0.2, 0.3, 0.4, 0.5, 0.6 and
    // opacity 0 to 1 by quarters.
    s.samples = 5;
    s.firstPose = restPose();
    s.firstPose.x = 0.2;
    s.firstPose.opacity = 0.0;
    s.lastPose = restPose();
    s.lastPose.x = 0.6;
    const RenderTaps taps = buildRenderTaps(s, 200, 100);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(taps[static_cast<size_t>(i)].centerX, 0.2 + 0.1 * i, 1e-7) << i;
        EXPECT_NEAR(taps[static_cast<size_t>(i)].opacity, 0.25 * i, 1e-7) << i;
    }
    s.samples = 1;  // a single implicit tap is the last pose
    // With one tap there are no steps to divide the range by, so this case needs its own rule.
    EXPECT_FLOAT_EQ(buildRenderTaps(s, 200, 100)[0].centerX, 0.6f);
}

}  // namespace

}  // namespace kinova::render
