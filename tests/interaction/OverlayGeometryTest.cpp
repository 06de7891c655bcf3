// The overlay's mapping between plan positions, canonical viewer points and pixel offsets, on
// projects the host may describe oddly.

#include <gtest/gtest.h>

#include "interaction/OverlayGeometry.h"

namespace kinova::creative {
namespace {

// Each axis works out as ((pen - origin) / extent - 0.5) * size, so the centre is 0 and the lower
// left is negative. In the offset project, the pen at the origin gives (0 - 0.5) * 200 = -100 and
// (0 - 0.5) * 100 = -50.
TEST(OverlayGeometry, PixelOffsetsFromTheProjectCentre)
{
    struct Case {
        const char* what;
        ProjectFrame frame;
        kinova::Point pen;
        kinova::Point offset;
    };
    const Case cases[] = {
        {"centre", {{0, 0}, {1920, 1080}, {1920, 1080}}, {960, 540}, {0, 0}},
        {"upper right", {{0, 0}, {1920, 1080}, {1920, 1080}}, {1920, 1080}, {960, 540}},
        {"offset project", {{100, 50}, {200, 100}, {200, 100}}, {100, 50}, {-100, -50}},
        // An extent the host reports as zero pins that axis to 0 rather than dividing by it.
        {"no width", {{0, 0}, {0, 1080}, {1920, 1080}}, {500, 1080}, {0, 540}},
        {"no height", {{0, 0}, {1920, 0}, {1920, 1080}}, {0, 700}, {-960, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const kinova::Point o = pixelOffset(c.pen, c.frame);
        EXPECT_DOUBLE_EQ(o.x, c.offset.x);
        EXPECT_DOUBLE_EQ(o.y, c.offset.y);
    }
}

TEST(OverlayGeometry, ADraggedMarkLandsWhereItWasDrawn)
{
    const ProjectFrame frame{{10, 20}, {640, 360}, {640, 360}};
    // The last point lies outside the frame and must not be clamped: (1.2 - 0.5) * 640 = 448 and
    // (-0.3 - 0.5) * 360 = -288.
    for (const kinova::Point n : {kinova::Point{0.5, 0.5}, kinova::Point{0.1, 0.9}, kinova::Point{1.2, -0.3}}) {
        const kinova::Point o = pixelOffset(canonicalPoint(n, frame), frame);
        // The trip adds the project origin and takes it away again, so a tiny rounding error is
        // tolerated.
        EXPECT_NEAR(o.x, (n.x - 0.5) * 640, 1e-9);
        EXPECT_NEAR(o.y, (n.y - 0.5) * 360, 1e-9);
    }
}

TEST(OverlayGeometry, ReachIsFourteenScreenPixelsAtAnyZoom)
{
    // With a 100 x 100 frame at the origin, plan positions turn into pen positions by a factor of
    // 100: START is at (20, 50) and END at (80, 50).
    const ProjectFrame frame{{0, 0}, {100, 100}, {100, 100}};
    kinova::Controls e;
    e.startPoint = {0.2, 0.5};
    e.endPoint = {0.8, 0.5};
    e.curveHandle1 = {0.5, 0.9};
    e.curveHandle2 = {0.5, 0.1};
    struct Case {
        const char* what;
        kinova::Point pen;
        double scale;
        bool path;
        OverlayMark mark;
    };
    // The scale is canonical units per screen pixel, and a distance of exactly 14 still counts.
    // From 95 to END is 15 units: out of reach at scale 1, but 7.5 pixels at scale 2. In the last
    // case START is 32 / 4 = 8 pixels away and END 28 / 4 = 7, so both are in reach and the nearer
    // one wins.
    const Case cases[] = {
        {"on START", {20, 50}, 1, false, kStartMark},
        {"14 px right of END", {94, 50}, 1, false, kEndMark},
        {"15 px right of END", {95, 50}, 1, false, kNoMark},
        {"15 px at half zoom is 7.5 screen px", {95, 50}, 2, false, kEndMark},
        {"handle with the path off", {50, 90}, 1, false, kNoMark},
        {"handle with the path on", {50, 90}, 1, true, kCurve1Mark},
        {"nearer END than START", {52, 50}, 4, false, kEndMark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The controls are shared by all cases, so the path switch has to be set on each pass;
        // with it off, the curve handles cannot be picked.
        e.pathEnabled = c.path;
        EXPECT_EQ(markUnderPen(c.pen, {c.scale, c.scale}, e, frame), c.mark);
    }
}

TEST(OverlayGeometry, HandleOffsetsCountFromTheThirdPoints)
{
    const ProjectFrame frame{{0, 0}, {300, 150}, {300, 150}};
    kinova::Controls e;
    e.startPoint = {0.0, 0.0};
    e.endPoint = {1.0, 1.0};
    // The thirds of the START-END line, in pixels from the centre: (-50, -25) and (50, 25).
    const kinova::Point first = handleOffset({-50, -25}, e, kCurve1Mark, frame);
    // The second handle is measured from the third point nearer END: (60, 45) - (50, 25) = (10,
    // 20). A handle lying on its third point, like the first one, has offset zero.
    const kinova::Point second = handleOffset({60, 45}, e, kCurve2Mark, frame);
    EXPECT_NEAR(first.x, 0, 1e-9);
    EXPECT_NEAR(first.y, 0, 1e-9);
    EXPECT_NEAR(second.x, 10, 1e-9);
    EXPECT_NEAR(second.y, 20, 1e-9);
}

}  // namespace
}  // namespace kinova::creative
