#include "fx/ShockBounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fx/ShockAt.h"

namespace kinova::fx {
namespace {

// Every point of a segment or a quadrilateral, warped fast (the packets evaluated or read from the table)
// or exactly, lies in its box, and so does each vertex's probe point: over the life of an impact, with and
// without a tail, blocks short and long, near the centre (which a block may hold) and far from it.
TEST(ShockBounds, TheBoxHoldsEveryWarpedPoint)
{
    Shock shock;
    shock.shockEnabled = true;
    shock.shockForce = 200.0;
    shock.shockWave = 200.0;
    shock.shockCamera = 120.0;
    int tight = 0, blocks = 0, tabulated = 0;
    std::vector<float> room(PreparedShock::kTableFloats);
    for (double tail : {0.0, 0.7})
        for (double t = 0.01; t < 2.4; t += 0.07) {
            shock.shockTail = tail;
            const ShockTap tap = shockAt(t, 0.0, 0.45, 0.55, 1920, 1080, shock);
            const PreparedShock p = prepareShock(tap), table = prepareShock(tap, room.data(), room.size());
            if (!p.active) continue;
            tabulated += table.intervals > 0 ? 1 : 0;
            // Blocks over a grid, and squares around the impact centre, where points move the most.
            std::vector<std::vector<double>> corners;
            for (double y = -0.4; y < 1.4; y += 0.09)
                for (double x = -0.3; x < 1.3; x += 0.13)
                    for (double length : {0.0, 0.01, 0.13, 0.7})
                        for (double height : {-1.0, 0.0, 0.006, 0.2})  // -1: a segment
                            corners.push_back({x, y, length, height});
            for (double half : {0.01, 0.03, 0.08, 0.15})
                corners.push_back({0.45 - half / 1.7778, 0.55 - half, 2 * half / 1.7778, 2 * half});
            for (const std::vector<double>& c : corners) {
                {
                    const double x = c[0], y = c[1], length = c[2], height = c[3];
                    // A sheared block: corners in order around it.
                    const double shear = c.size() > 4 ? 0.0 : 0.3;
                    const double xs[4] = {x, x + length, x + length + shear * height, x + shear * height};
                    const double ys[4] = {y, y + shear * length, y + shear * length + height, y + height};
                    const int n = height < 0.0 ? 2 : 4;
                    WarpBox box;
                    ASSERT_TRUE(shockWarpBox(p, xs, ys, n, box));
                    ++blocks;
                    for (int k = 0; k < n; ++k) {
                        double qx = 0.0, qy = 0.0;
                        shockBoxPoint(p, xs[k], ys[k], qx, qy);
                        ASSERT_TRUE(qx >= box.x1 && qx <= box.x2 && qy >= box.y1 && qy <= box.y2) << "t " << t;
                    }
                    tight += box.y2 - box.y1 < 0.2 + (height > 0.0 ? height : 0.0) ? 1 : 0;
                    constexpr int k = 17;
                    std::vector<float> px, py;
                    for (int i = 0; i < k; ++i)
                        for (int j = 0; j < (n == 2 ? 1 : k); ++j) {
                            const double s = double(i) / (k - 1), r = n == 2 ? 0.0 : double(j) / (k - 1);
                            // Bilinear between the corners: inside the (convex) block.
                            const double ax = xs[0] + (xs[1] - xs[0]) * s, bx = xs[3] + (xs[2] - xs[3]) * s;
                            const double ay = ys[0] + (ys[1] - ys[0]) * s, by = ys[3] + (ys[2] - ys[3]) * s;
                            px.push_back(static_cast<float>(ax + (bx - ax) * r));
                            py.push_back(static_cast<float>(ay + (by - ay) * r));
                        }
                    const int m = static_cast<int>(px.size());
                    std::vector<float> fx(m), fy(m), tx(m), ty(m), ex(m), ey(m);
                    shockWarpPoints(p, px.data(), py.data(), fx.data(), fy.data(), m, ShockMath::fast);
                    shockWarpPoints(table, px.data(), py.data(), tx.data(), ty.data(), m, ShockMath::fast);
                    shockWarpPoints(p, px.data(), py.data(), ex.data(), ey.data(), m, ShockMath::exact);
                    for (int i = 0; i < m; ++i)
                        for (float wx : {fx[i], tx[i], ex[i]})
                            for (float wy : {fy[i], ty[i], ey[i]}) {
                                ASSERT_TRUE(wx >= box.x1 && wx <= box.x2 && wy >= box.y1 && wy <= box.y2)
                                    << "t " << t << " at " << px[i] << ", " << py[i] << " to " << wx << ", " << wy
                                    << " outside " << box.x1 << ".." << box.x2 << " x " << box.y1 << ".." << box.y2;
                            }
                }
            }
        }
    // Small blocks far from the fronts get boxes not much larger than themselves.
    EXPECT_GT(tight, blocks / 2);
    EXPECT_GT(tabulated, 0);
}

TEST(ShockBounds, AnInactiveShockLeavesTheBlocksBoxAndNothingFiniteFailsIt)
{
    WarpBox box;
    const double xs[2] = {0.3, 0.1}, ys[2] = {0.7, 0.9};
    ASSERT_TRUE(shockWarpBox(PreparedShock{}, xs, ys, 2, box));
    EXPECT_NEAR(box.x1, 0.1, 1e-4);
    EXPECT_NEAR(box.x2, 0.3, 1e-4);
    EXPECT_NEAR(box.y1, 0.7, 1e-4);
    EXPECT_NEAR(box.y2, 0.9, 1e-4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double badXs[4] = {0.3, 0.1, nan, 0.2}, badYs[4] = {0.7, 0.9, 0.8, 0.8};
    EXPECT_FALSE(shockWarpBox(PreparedShock{}, badXs, badYs, 4, box));  // min and max would pass over the NaN
    EXPECT_FALSE(shockWarpBox(PreparedShock{}, xs, ys, 5, box));
    ShockTap s;
    s.active = 1.0f;
    s.zoom = 0.0f;  // an infinite zoom-out
    s.aspect = 1.0f;
    s.width = 0.2f;
    s.wave = 0.1f;
    EXPECT_FALSE(shockWarpBox(prepareShock(s), xs, ys, 2, box));
}

}  // namespace
}  // namespace kinova::fx
