#include "fx/ShockBounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fx/ShockAt.h"

namespace kinova::fx {
namespace {

// Every point of a segment, warped fast or exactly, lies in the segment's box: over the life of an
// impact, both targets, many segments, short and long, near and far from the centre.
TEST(ShockBounds, TheBoxHoldsEveryWarpedPointOfTheSegment) {
    Shock shock;
    shock.shockEnabled = true;
    shock.shockForce = 200.0;
    shock.shockWave = 200.0;
    shock.shockCamera = 120.0;
    int tight = 0, segments = 0;
    for (double tail : {0.0, 0.7})
        for (double t = 0.01; t < 2.4; t += 0.07) {
            shock.shockTail = tail;
            const PreparedShock p = prepareShock(shockAt(t, 0.0, 0.45, 0.55, 1920, 1080, shock));
            if (!p.active) continue;
            for (double y = -0.4; y < 1.4; y += 0.09)
                for (double x = -0.3; x < 1.3; x += 0.13)
                    for (double length : {0.0, 0.01, 0.13, 0.7}) {
                        const double x1 = x + length, y1 = y + 0.3 * length;
                        WarpBox box;
                        ASSERT_TRUE(shockWarpBox(p, x, y, x1, y1, box));
                        ++segments;
                        tight += box.y2 - box.y1 < 0.2 ? 1 : 0;
                        constexpr int n = 65;
                        std::vector<float> xs(n), ys(n), fx(n), fy(n), ex(n), ey(n);
                        for (int i = 0; i < n; ++i) {
                            xs[i] = static_cast<float>(x + (x1 - x) * i / (n - 1));
                            ys[i] = static_cast<float>(y + (y1 - y) * i / (n - 1));
                        }
                        shockWarpPoints(p, xs.data(), ys.data(), fx.data(), fy.data(), n, ShockMath::fast);
                        shockWarpPoints(p, xs.data(), ys.data(), ex.data(), ey.data(), n, ShockMath::exact);
                        for (int i = 0; i < n; ++i)
                            for (float px : {fx[i], ex[i]})
                                for (float py : {fy[i], ey[i]}) {
                                    ASSERT_GE(px, box.x1) << "t " << t << " at " << xs[i] << ", " << ys[i];
                                    ASSERT_LE(px, box.x2) << "t " << t << " at " << xs[i] << ", " << ys[i];
                                    ASSERT_GE(py, box.y1) << "t " << t << " at " << xs[i] << ", " << ys[i];
                                    ASSERT_LE(py, box.y2) << "t " << t << " at " << xs[i] << ", " << ys[i];
                                }
                    }
        }
    // Short segments far from the fronts get boxes not much larger than themselves.
    EXPECT_GT(tight, segments / 2);
}

TEST(ShockBounds, AnInactiveShockLeavesTheSegmentsBoxAndNothingFiniteFailsIt) {
    WarpBox box;
    ASSERT_TRUE(shockWarpBox(PreparedShock{}, 0.3, 0.7, 0.1, 0.9, box));
    EXPECT_NEAR(box.x1, 0.1, 1e-4);
    EXPECT_NEAR(box.x2, 0.3, 1e-4);
    EXPECT_NEAR(box.y1, 0.7, 1e-4);
    EXPECT_NEAR(box.y2, 0.9, 1e-4);
    EXPECT_FALSE(shockWarpBox(PreparedShock{}, std::numeric_limits<double>::quiet_NaN(), 0.7, 0.1, 0.9, box));
    ShockTap s;
    s.active = 1.0f;
    s.zoom = 0.0f;  // an infinite zoom-out
    s.aspect = 1.0f;
    s.width = 0.2f;
    s.wave = 0.1f;
    EXPECT_FALSE(shockWarpBox(prepareShock(s), 0.3, 0.7, 0.1, 0.9, box));
}

}  // namespace
}  // namespace kinova::fx
