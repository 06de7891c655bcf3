#include <gtest/gtest.h>

#include <cmath>

#include "engine/Entrance.h"
#include "engine/MotionMath.h"

namespace kinova {
namespace {

TEST(MotionMath, Clamp01LimitsAndPassesNaN)
{
    EXPECT_EQ(clamp01(-0.5), 0.0);
    EXPECT_EQ(clamp01(0.3), 0.3);
    EXPECT_EQ(clamp01(7.0), 1.0);
    EXPECT_TRUE(std::isnan(clamp01(std::nan(""))));
}

TEST(MotionMath, SmoothStepsHitTheirEndsAndMiddle)
{
    for (double x : {0.0, 0.5, 1.0}) {
        EXPECT_DOUBLE_EQ(smoothStep7(x), x);
        EXPECT_DOUBLE_EQ(smoothStep3(x), x);
    }
    // The 7th-degree step is flat to the third derivative at the ends: far flatter than the cubic.
    EXPECT_LT(smoothStep7(0.01), 1e-6);
    EXPECT_GT(smoothStep3(0.01), 1e-4);
}

TEST(MotionMath, PoseDistanceWeighsAngleScaleAndPosition)
{
    Controls c;
    c.endPoint = {0.5, 0.5};
    c.endScale = 1.0;
    c.endAngle = 0.0;
    c.aspect = 16.0 / 9.0;

    State atEnd;
    atEnd.x = 0.5;
    atEnd.y = 0.5;
    atEnd.scale = 1.0;
    EXPECT_EQ(poseDistance(atEnd, c), 0.0);

    State turned = atEnd;
    turned.angle = 10.0;
    EXPECT_NEAR(poseDistance(turned, c), 0.01745, 5e-6);

    State scaled = atEnd;
    scaled.scale = 0.0;
    EXPECT_NEAR(poseDistance(scaled, c), 0.22, 1e-12);

    // x differences count in height units.
    State shifted = atEnd;
    shifted.x = 0.4;
    EXPECT_NEAR(poseDistance(shifted, c), 0.1 * 16.0 / 9.0, 1e-12);
}

}  // namespace
}  // namespace kinova
