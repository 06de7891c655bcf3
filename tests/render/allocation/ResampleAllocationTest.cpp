// Preparing and rendering a frame of the CPU resampler must not allocate once the storage the instance
// keeps has grown: this binary counts every operator new while they run.

#include <gtest/gtest.h>

#include "CountedAllocations.h"
#include "Images.h"
#include "fx/ShockAt.h"
#include "render/KeptFloats.h"
#include "render/Resampler.h"

namespace kinova::render {
namespace {

// Eight taps of a turned block, every one with shockwaves in output or in source space.
RenderSettings shockedTaps(int target, int width, int height)
{
    fx::Shock shock;
    shock.shockEnabled = true;
    shock.shockTail = 0.5;
    shock.shockTarget = target;
    RenderSettings s;
    s.tapsExplicit = true;
    s.samples = 8;
    for (int i = 0; i < 8; ++i) {
        TapPose& p = s.poses[i];
        p.x = 0.45 + 0.01 * i;
        p.y = 0.5;
        p.scale = 0.9;
        p.angle = 2.0 * i;
        p.opacity = 1.0;
        s.shocks[i] = fx::shockAt(0.2 + 0.01 * i, 0.0, 0.5, 0.5, width, height, shock);
    }
    return s;
}

TEST(ResampleAllocation, AFrameOverTheKeptTablesAllocatesNothing)
{
    const int W = 96, H = 54;
    const test::Image src = test::rampImage(W, H);
    test::Image out(W, H);
    const OutputImage o = out.output();
    const RenderSettings settings[2] = {shockedTaps(0, W, H), shockedTaps(1, W, H)};
    ASSERT_GT(resampleTableFloats(settings[0]), 0u);
    KeptFloats kept;
    {
        KeptFloats::Lease first(kept, resampleTableFloats(settings[0]));
    }
    for (const RenderSettings& s : settings) {
        const long before = kinova::testing::allocationsSoFar();
        {
            KeptFloats::Lease tables(kept, resampleTableFloats(s));
            const ResampleFrame f = prepareResample(s, W, H, tables.data());
            EXPECT_GT(f.shocks[0].intervals, 0);
            resampleWindow(f, src.view(), o, {0, 0, W, H}, [] { return false; });
        }
        EXPECT_EQ(kinova::testing::allocationsSoFar() - before, 0) << "target " << s.shocks[0].sourceSpace;
    }
    // The counter sees a frame that holds its own tables.
    const long before = kinova::testing::allocationsSoFar();
    const ResampleFrame own = prepareResample(settings[0], W, H);
    EXPECT_GT(kinova::testing::allocationsSoFar() - before, 0);
    EXPECT_NE(own.ownTables, nullptr);
}

}  // namespace
}  // namespace kinova::render
