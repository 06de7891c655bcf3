#include "fx/ShockWarp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "fx/ShockAt.h"

namespace kinova::fx {
namespace {

// A still camera over a square project: only the packets move points.
ShockTap stillCamera()
{
    ShockTap s;
    s.centerX = 0.5f;
    s.centerY = 0.5f;
    s.zoom = 1.0f;
    s.aspect = 1.0f;
    s.width = 0.2f;
    s.active = 1.0f;
    return s;
}

TEST(ShockWarp, InactiveRecordsLeaveThePointWhereItIs)
{
    ShockTap s;  // all zero: its zoom of 0 must never be divided by
    const ShockPoint p = shockWarp(0.3f, 0.7f, s);
    EXPECT_EQ(p.x, 0.3f);
    EXPECT_EQ(p.y, 0.7f);
    s = stillCamera();
    s.wave = 0.1f;
    s.active = 0.49f;
    const ShockPoint q = shockWarp(0.3f, 0.7f, prepareShock(s));
    EXPECT_EQ(q.x, 0.3f);
    EXPECT_EQ(q.y, 0.7f);
}

TEST(ShockWarp, PacketIsADampedSineRingOnTheFront)
{
    const float kHalfPi = 1.57079633f;
    struct Case {
        float radius, front, amplitude, width, expected;
    } cases[] = {
        {0.5f, 0.5f, 0.1f, 0.2f, 0.0f},                                                 // on the front
        {0.5f + 0.2f * kHalfPi / 5, 0.5f, 0.1f, 0.2f, 0.1f * std::exp(-0.098696044f)},  // sine at its peak
        {0.5f - 0.2f * kHalfPi / 5, 0.5f, 0.1f, 0.2f, -0.1f * std::exp(-0.098696044f)},
        {0.9f, 0.5f, 0.1f, 0.2f, 0.1f * std::sin(10.0f) * std::exp(-4.0f)},  // two widths out
        {0.7f, 0.5f, 0.0f, 0.2f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(shockPacket(c.radius, c.front, c.amplitude, c.width), c.expected, 1e-6);
}

TEST(ShockWarp, CameraShakesRollsAndZoomsAroundTheCentre)
{
    struct Case {
        const char* name;
        float shakeX, shakeY, zoom, rotation, aspect;
        float x, y, ex, ey;
    } cases[] = {
        {"zoom 2 halves offsets", 0.0f, 0.0f, 2.0f, 0.0f, 1.0f, 0.7f, 0.4f, 0.6f, 0.45f},
        {"shake shifts against the camera", 0.05f, -0.1f, 1.0f, 0.0f, 1.0f, 0.5f, 0.5f, 0.45f, 0.6f},
        {"x is measured in heights", 0.1f, 0.0f, 1.0f, 0.0f, 2.0f, 0.6f, 0.5f, 0.55f, 0.5f},
        {"a quarter turn", 0.0f, 0.0f, 1.0f, 1.57079633f, 1.0f, 0.6f, 0.5f, 0.5f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShockTap s = stillCamera();
        s.shakeX = c.shakeX;
        s.shakeY = c.shakeY;
        s.zoom = c.zoom;
        s.rotation = c.rotation;
        s.aspect = c.aspect;
        const ShockPoint p = shockWarp(c.x, c.y, s);
        EXPECT_NEAR(p.x, c.ex, 1e-6);
        EXPECT_NEAR(p.y, c.ey, 1e-6);
    }
}

TEST(ShockWarp, RingsMoveAlongTheRadiusWithinAQuarterAndSevenQuarters)
{
    ShockTap s = stillCamera();
    s.front = 0.2f;
    // Just beyond the front the sine is positive: a strong wave pulls in, a strong negative one pushes out.
    for (float wave : {1000.0f, -1000.0f, 0.05f}) {
        s.wave = wave;
        const ShockPoint p = shockWarp(0.5f + 0.25f, 0.5f, s);
        const float factor = (p.x - 0.5f) / 0.25f;
        EXPECT_EQ(p.y, 0.5f);
        if (wave > 100.0f) {
            EXPECT_FLOAT_EQ(factor, 0.25f);
        } else if (wave < -100.0f) {
            EXPECT_FLOAT_EQ(factor, 1.75f);
        } else {
            const float displacement = shockPacket(0.25f, 0.2f, wave, 0.2f);
            EXPECT_FLOAT_EQ(factor, 1.0f - displacement / (0.25f + 0.65f * 0.2f));
        }
    }
}

TEST(ShockWarp, ReplicasAreNarrowerRings)
{
    const float widths[5] = {1.0f, 0.78f, 0.72f, 0.68f, 0.64f};
    for (int j = 0; j < 5; ++j) {
        ShockTap s = stillCamera();
        float* fronts[5] = {&s.front, &s.front2, &s.front3, &s.front4, &s.front5};
        float* waves[5] = {&s.wave, &s.wave2, &s.wave3, &s.wave4, &s.wave5};
        *fronts[j] = 0.2f;
        *waves[j] = 0.05f;
        const ShockPoint p = shockWarp(0.5f + 0.23f, 0.5f, s);
        const float displacement = shockPacket(0.23f, 0.2f, 0.05f, widths[j] * 0.2f);
        EXPECT_FLOAT_EQ((p.x - 0.5f) / 0.23f, 1.0f - displacement / (0.23f + 0.65f * 0.2f)) << j;
    }
}

TEST(ShockWarp, TheExponentialUnderflowsWhereThePreparedFormSkipsPackets)
{
    // The skip beyond 11 widths relies on exp(-q) being exactly zero in float32 from q = 104 on.
    EXPECT_EQ(std::exp(-104.0f), 0.0f);
    EXPECT_EQ(std::exp(-121.0f * (1.0f - 1e-6f)), 0.0f);
    EXPECT_GT(std::exp(-103.0f), 0.0f);
}

bool sameBits(float a, float b)
{
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void expectPreparedMatchesPlain(const ShockTap& tap, const std::vector<ShockPoint>& points)
{
    const PreparedShock prepared = prepareShock(tap);
    for (const ShockPoint& q : points) {
        const ShockPoint a = shockWarp(q.x, q.y, tap), b = shockWarp(q.x, q.y, prepared);
        ASSERT_TRUE(sameBits(a.x, b.x) && sameBits(a.y, b.y))
            << "at (" << q.x << ", " << q.y << "): " << a.x << ", " << a.y << " vs " << b.x << ", " << b.y;
    }
}

std::vector<ShockPoint> probePoints()
{
    std::vector<ShockPoint> points;
    uint32_t state = 99u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 4000; ++i) points.push_back({next() * 1.6f - 0.3f, next() * 1.6f - 0.3f});
    for (int i = 0; i <= 64; ++i) points.push_back({i / 64.0f, 0.5f});  // a scan through the centre
    const float big = 1e20f, inf = std::numeric_limits<float>::infinity();
    points.push_back({big, 0.5f});
    points.push_back({0.5f, -big});
    points.push_back({inf, 0.5f});
    points.push_back({std::numeric_limits<float>::quiet_NaN(), 0.5f});
    return points;
}

// Samples of the impact over its life (both targets, with and without tail and long waves), then records
// no sample produces: silent packets with absurd fronts, widths or amplitudes.
std::vector<ShockTap> shockTable()
{
    std::vector<ShockTap> taps;
    Shock shock;
    shock.shockEnabled = true;
    for (int target : {0, 1})
        for (double tail : {0.0, 1.5})
            for (double waveDuration : {0.0, 4.0})
                for (double tau = 0.002; tau < 6.0; tau += 0.173) {
                    shock.shockTarget = target;
                    shock.shockTail = tail;
                    shock.shockWaveDuration = waveDuration;
                    shock.shockCamera = target ? 0.0 : 120.0;
                    taps.push_back(shockAt(10.0 + tau, 10.0, 0.3, 0.65, 1920, 1080, shock));
                }
    // A portrait project: x moves by the displacement over an aspect below 1.
    shock.shockTarget = 0;
    shock.shockTail = 0.0;
    shock.shockWaveDuration = 0.0;
    for (double tau = 0.002; tau < 2.0; tau += 0.173)
        taps.push_back(shockAt(10.0 + tau, 10.0, 0.5, 0.4, 1080, 1920, shock));
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    ShockTap odd = stillCamera();
    odd.front = inf;
    odd.front2 = 3e30f;
    odd.wave3 = inf;
    odd.front4 = 0.4f;
    odd.wave4 = 0.01f;
    odd.wave5 = nan;
    taps.push_back(odd);
    odd = stillCamera();
    odd.width = 1e-9f;
    odd.wave = 0.0f;
    odd.wave2 = 0.02f;
    taps.push_back(odd);
    odd.width = 0.0f;
    taps.push_back(odd);
    return taps;
}

TEST(ShockWarp, PreparedFormGivesThePlainResultBitForBit)
{
    const std::vector<ShockPoint> points = probePoints();
    const std::vector<ShockTap> taps = shockTable();
    for (size_t k = 0; k < taps.size(); ++k) {
        SCOPED_TRACE(k);
        expectPreparedMatchesPlain(taps[k], points);
    }
}

// The fast batch against the exact one, per warped coordinate: relative error at most kShockMaxRelative
// (of the coordinate, or of 1 for coordinates nearer 0), and above kShockLooseRelative for at most
// kShockLooseShare of them (measured: at most 2.2e-7, and above 1.2e-7 for 3e-6 of them).
constexpr double kShockMaxRelative = 1e-6;
constexpr double kShockLooseRelative = 1.2e-7;
constexpr double kShockLooseShare = 0.01;

void warpAll(const PreparedShock& p, const std::vector<ShockPoint>& points, std::vector<float>& x,
             std::vector<float>& y, ShockMath math)
{
    std::vector<float> xs, ys;
    for (const ShockPoint& q : points) {
        xs.push_back(q.x);
        ys.push_back(q.y);
    }
    x.assign(points.size(), -1.0f);
    y.assign(points.size(), -1.0f);
    shockWarpPoints(p, xs.data(), ys.data(), x.data(), y.data(), static_cast<int>(points.size()), math);
}

TEST(ShockWarp, ExactPointBatchIsThePreparedWarpPointByPoint)
{
    const std::vector<ShockPoint> points = probePoints();
    for (const ShockTap& tap : shockTable()) {
        const PreparedShock p = prepareShock(tap);
        std::vector<float> x, y;
        warpAll(p, points, x, y, ShockMath::exact);
        for (size_t i = 0; i < points.size(); ++i) {
            const ShockPoint b = shockWarp(points[i].x, points[i].y, p);
            ASSERT_TRUE(sameBits(x[i], b.x) && sameBits(y[i], b.y)) << i;
        }
    }
}

TEST(ShockWarp, FastPointBatchStaysWithinTheStatedToleranceOfTheExactPath)
{
    const std::vector<ShockPoint> points = probePoints();
    double worst = 0.0;
    long long loose = 0, values = 0;
    bool changed = false;
    for (const ShockTap& tap : shockTable()) {
        const PreparedShock p = prepareShock(tap);
        std::vector<float> fx, fy, ex, ey;
        warpAll(p, points, fx, fy, ShockMath::fast);
        warpAll(p, points, ex, ey, ShockMath::exact);
        for (size_t i = 0; i < points.size(); ++i)
            for (const auto& [fast, exact] : {std::pair{fx[i], ex[i]}, std::pair{fy[i], ey[i]}}) {
                if (!std::isfinite(exact)) {
                    // Points the fast path leaves to the exact one: the same bits.
                    EXPECT_TRUE(sameBits(fast, exact)) << i;
                    continue;
                }
                const double r =
                    std::fabs(static_cast<double>(fast) - exact) / std::max(std::fabs(static_cast<double>(exact)), 1.0);
                worst = std::max(worst, r);
                loose += r > kShockLooseRelative ? 1 : 0;
                ++values;
                changed = changed || !sameBits(fast, exact);
            }
    }
    EXPECT_LE(worst, kShockMaxRelative);
    EXPECT_LE(static_cast<double>(loose) / static_cast<double>(values), kShockLooseShare);
    EXPECT_TRUE(changed);  // the fast path is used
}

// Where the prepared record holds a table of the packets, the fast batch is off the exact one by at most
// the table's bound plus the float rounding both share (a few units in the last place of a coordinate
// below 2: 2^-21). Dense scans along rays through the centre meet every interval of the table.
TEST(ShockWarp, TabulatedPacketsStayWithinTheirStatedBoundOfTheExactPath)
{
    std::vector<ShockPoint> points = probePoints();
    for (int ray = 0; ray < 7; ++ray)
        for (int i = 0; i <= 6000; ++i) {
            const float t = i / 6000.0f * 1.8f;
            points.push_back({0.3f + t * std::cos(ray * 0.9f), 0.65f + t * std::sin(ray * 0.9f)});
        }
    int tabulated = 0, real = 0;
    double worstOverBound = 0.0;
    const std::vector<ShockTap> taps = shockTable();
    std::vector<float> room(PreparedShock::kTableFloats);
    for (size_t k = 0; k < taps.size(); ++k) {
        const PreparedShock p = prepareShock(taps[k], room.data(), room.size());
        const bool fromImpact = k + 3 < taps.size() && p.active && p.packets > 0;
        real += fromImpact ? 1 : 0;
        if (p.intervals == 0) continue;
        tabulated += fromImpact ? 1 : 0;
        ASSERT_GT(p.tableBound, 0.0f);
        ASSERT_LE(p.tableBound, 2.5e-7f);  // 2^-23, 2^-22 of the amplitudes and five packets' 2^-29
        std::vector<float> fx, fy, ex, ey;
        warpAll(p, points, fx, fy, ShockMath::fast);
        warpAll(p, points, ex, ey, ShockMath::exact);
        for (size_t i = 0; i < points.size(); ++i)
            for (const auto& [fast, exact] : {std::pair{fx[i], ex[i]}, std::pair{fy[i], ey[i]}}) {
                if (!std::isfinite(exact)) {
                    ASSERT_TRUE(sameBits(fast, exact)) << k << " " << i;
                    continue;
                }
                const double off = std::fabs(static_cast<double>(fast) - exact);
                const double bound = p.tableBound + std::ldexp(std::max(1.0, std::fabs(double(exact))), -21);
                worstOverBound = std::max(worstOverBound, off / bound);
                ASSERT_LE(off, bound) << k << " " << i;
            }
    }
    // The impact's own samples are tabulated, and the bound is not so loose that nothing comes near it.
    EXPECT_EQ(tabulated, real);
    EXPECT_GT(worstOverBound, 0.05);
}

// The table goes into the storage it is given and nowhere else, holds nothing of what the storage held
// before (kept storage carries the last frame's tables), and needs room for all of it: with less, the
// packets are evaluated.
TEST(ShockWarp, TheTableIsWrittenIntoTheStorageGivenWhateverItHeld)
{
    const std::vector<ShockPoint> points = probePoints();
    const ShockTap tap = shockTable()[3];
    std::vector<float> clean(PreparedShock::kTableFloats + 8, 0.0f);
    const PreparedShock p = prepareShock(tap, clean.data(), PreparedShock::kTableFloats);
    ASSERT_GT(p.intervals, 0);
    ASSERT_EQ(p.table, clean.data());
    const std::size_t used = tableFloats(p);
    ASSERT_EQ(used, 4 * (static_cast<std::size_t>(p.intervals) + 1));
    for (std::size_t i = used; i < clean.size(); ++i) ASSERT_EQ(clean[i], 0.0f) << i;
    std::vector<float> x, y;
    warpAll(p, points, x, y, ShockMath::fast);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> stale(clean.size());
    for (std::size_t i = 0; i < stale.size(); ++i) stale[i] = i % 3 ? nan : 1e6f;
    const PreparedShock q = prepareShock(tap, stale.data(), PreparedShock::kTableFloats);
    ASSERT_EQ(0, std::memcmp(stale.data(), clean.data(), used * sizeof(float)));
    for (std::size_t i = used; i < stale.size(); ++i) ASSERT_TRUE(sameBits(stale[i], i % 3 ? nan : 1e6f)) << i;
    std::vector<float> sx, sy;
    warpAll(q, points, sx, sy, ShockMath::fast);
    for (size_t i = 0; i < points.size(); ++i) ASSERT_TRUE(sameBits(sx[i], x[i]) && sameBits(sy[i], y[i])) << i;

    const PreparedShock tight = prepareShock(tap, clean.data(), used - 1);
    EXPECT_EQ(tight.intervals, 0);
    EXPECT_EQ(tight.table, nullptr);
    std::vector<float> ex, ey;
    warpAll(tight, points, ex, ey, ShockMath::fast);
    warpAll(prepareShock(tap), points, x, y, ShockMath::fast);
    for (size_t i = 0; i < points.size(); ++i) ASSERT_TRUE(sameBits(ex[i], x[i]) && sameBits(ey[i], y[i])) << i;
}

// Calls of any length, in place, on either path (packets evaluated or read from the table).
TEST(ShockWarp, SplittingAPointBatchIntoCallsChangesNoBit)
{
    const std::vector<ShockPoint> points = probePoints();
    const std::vector<ShockTap> taps = shockTable();
    std::vector<float> room(PreparedShock::kTableFloats);
    for (bool table : {false, true}) {
        SCOPED_TRACE(table);
        const PreparedShock p = table ? prepareShock(taps[3], room.data(), room.size()) : prepareShock(taps[3]);
        ASSERT_EQ(p.intervals > 0, table);
        std::vector<float> x, y;
        warpAll(p, points, x, y, ShockMath::fast);
        std::vector<float> xs, ys;
        for (const ShockPoint& q : points) {
            xs.push_back(q.x);
            ys.push_back(q.y);
        }
        const int n = static_cast<int>(points.size());
        // In place, in calls of 1 to 13 points.
        for (int at = 0, step = 1; at < n; at += step, step = step % 13 + 1)
            shockWarpPoints(p, xs.data() + at, ys.data() + at, xs.data() + at, ys.data() + at, std::min(step, n - at));
        for (int i = 0; i < n; ++i) ASSERT_TRUE(sameBits(xs[i], x[i]) && sameBits(ys[i], y[i])) << i;
    }
}

// Beyond its lane reach a packet moves no coordinate by more than 2^-30: amplitude times the Gaussian there,
// over the aspect when that is below 1 (the move of x is the displacement's change over the aspect).
TEST(ShockWarp, PacketsAreSkippedOnlyWhereTheyMoveNoCoordinateBy2ToTheMinus30)
{
    const std::vector<ShockTap> taps = shockTable();
    int tight = 0;
    for (size_t k = 0; k < taps.size(); ++k) {
        const PreparedShock p = prepareShock(taps[k]);
        for (int j = 0; j < p.packets; ++j) {
            SCOPED_TRACE(::testing::Message() << "tap " << k << ", packet " << j);
            EXPECT_LE(p.laneReach[j], p.reach[j]);
            if (!(p.laneReach[j] < p.reach[j])) continue;
            const double width = 1.0 / std::sqrt(double(p.inverseWidth2[j]));
            const double gauss = std::exp(-std::pow(double(p.laneReach[j]) / width, 2));
            const double move = std::fabs(double(p.wave[j])) * gauss * std::max(1.0, 1.0 / taps[k].aspect);
            EXPECT_LE(move, std::ldexp(1.0, -30));
            ++tight;
        }
    }
    EXPECT_GT(tight, 100);  // the impact's packets are skipped well inside the 11 widths of exact zeros
}

// Points beyond the prepared radius limit (or NaN) take the exact path, and only they: the other lanes of
// their step keep the fast lanes' bits.
TEST(ShockWarp, OnlyTheLanesTheFastPathCannotTakeGoToTheExactPath)
{
    const ShockTap tap = shockTable()[3];
    std::vector<float> room(PreparedShock::kTableFloats);
    for (bool table : {false, true}) {
        SCOPED_TRACE(table);
        const PreparedShock p = table ? prepareShock(tap, room.data(), room.size()) : prepareShock(tap);
        ASSERT_EQ(p.intervals > 0, table);
        std::vector<float> xs, ys;
        for (int i = 0; i < 24; ++i) {
            xs.push_back(0.2f + 0.03f * i);
            ys.push_back(0.6f - 0.01f * i);
        }
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const std::vector<std::pair<int, ShockPoint>> odd = {{3, {3e35f, 0.5f}},
                                                             {12, {0.5f, nan}},
                                                             {13, {-2e36f, 4e35f}}};
        for (const auto& [i, q] : odd) {
            xs[i] = q.x;
            ys[i] = q.y;
        }
        std::vector<float> x(xs.size()), y(ys.size());
        shockWarpPoints(p, xs.data(), ys.data(), x.data(), y.data(), static_cast<int>(xs.size()));
        for (size_t i = 0; i < xs.size(); ++i) {
            float ox, oy;
            shockWarpPoints(p, &xs[i], &ys[i], &ox, &oy, 1);
            EXPECT_TRUE(sameBits(x[i], ox) && sameBits(y[i], oy)) << i;
        }
        for (const auto& [i, q] : odd) {
            const ShockPoint e = shockWarp(q.x, q.y, tap);
            EXPECT_TRUE(sameBits(x[i], e.x) && sameBits(y[i], e.y)) << i;
        }
    }
}

TEST(ShockWarp, PreparedFormDropsSilentPackets)
{
    ShockTap s = stillCamera();
    s.wave = 0.05f;
    s.wave3 = 0.01f;
    const PreparedShock p = prepareShock(s);
    ASSERT_EQ(p.packets, 2);
    EXPECT_EQ(p.wave[1], 0.01f);
    EXPECT_FLOAT_EQ(p.sineRate[1], 5.0f / (0.72f * 0.2f));
}

}  // namespace
}  // namespace kinova::fx
