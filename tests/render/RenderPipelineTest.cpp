// The settings of an animated frame rendered by the resampler: the block lands where the engine says.

#include <gtest/gtest.h>

#include <cmath>

#include "BlockMoments.h"
#include "Images.h"
#include "MotionScene.h"
#include "engine/creative/CreativeEvaluate.h"
#include "render/ComposeSettings.h"
#include "render/Resampler.h"

namespace kinova::render {
namespace {

using test::Image;
using test::MotionScene;

// The block covers 200 * 80 = 16000 pixels at scale 1, the base for the area check below.
constexpr int W = 640, H = 360, BW = 200, BH = 80;

MotionScene flyingBlock()
{
    MotionScene scene(12);  // a basic preset: the start comes from the start controls
    scene.width = W;
    scene.height = H;
    // 72 frames at 24 per second are the 3.0 seconds that the first test passes to evaluate();
    // change one and the other must follow.
    scene.range = {0.0, 72.0};
    scene.controls.customStart = true;
    scene.controls.startPosition = {180.0, -90.0};
    scene.controls.startSize = 40.0;
    scene.controls.startAngle = 75.0;
    scene.controls.arrival = 2.0;
    return scene;
}

Image renderFrame(const RenderSettings& s, const Image& src)
{
    Image out(W, H);
    const OutputImage o = out.output();
    // The window is the whole frame, and the callback returns false each time it is asked, so the
    // render is not aborted part way.
    resampleWindow(prepareResample(s, W, H), src.view(), o, {0, 0, W, H}, [] { return false; });
    return out;
}

TEST(RenderPipeline, BlockLandsAtTheEnginePose)
{
    const MotionScene scene = flyingBlock();
    const Image block = test::blockImage(W, H, BW, BH);
    FrameControls c;
    c.motionBlur = false;
    for (double frame : {14.0, 22.0, 30.0, 42.0, 66.0}) {
        SCOPED_TRACE(frame);
        // The expected pose is asked of the engine directly, while the image goes through the
        // sampler, the composed settings and the resampler; frame 42, for one, is evaluated at
        // 1.75 s.
        const State pose = creative::evaluate(frame / 24.0, 3.0, 24.0, W, H, scene.controls);
        ASSERT_GT(pose.opacity, 0.2);  // visible enough to measure
        const RenderSettings s = composeRenderSettings(frame, false, c, *scene.sampler(frame));
        const test::BlockMoments m = test::blockMoments(renderFrame(s, block));
        // The pose is a fraction of the frame and the moments are in pixels: x = 0.5 means column
        // 320.
        EXPECT_NEAR(m.centerX, pose.x * W, 0.05);
        EXPECT_NEAR(m.centerY, pose.y * H, 0.05);
        // Scale acts on both sides of the block, hence its square, and opacity weights the result.
        // At scale 0.5 and opacity 0.8 the area would be 16000 * 0.25 * 0.8 = 3200, give or take
        // 160.
        EXPECT_NEAR(m.area, BW * BH * pose.scale * pose.scale * pose.opacity, BW * BH * 0.01);
        EXPECT_NEAR(test::angleDifference(m.angle, pose.angle), 0.0, 0.5);
    }
}

TEST(RenderPipeline, BlurredFrameIsTheAverageOfTheFramesAtItsTapTimes)
{
    const MotionScene scene = flyingBlock();
    const Image block = test::blockImage(W, H, BW, BH);
    const double t = 20.0;
    FrameControls blur;  // 180 degrees, 8 taps
    const RenderSettings blurred = composeRenderSettings(t, false, blur, *scene.sampler(t));
    // The loop and the division below are written for eight taps, so another count has to stop the
    // test here.
    ASSERT_EQ(blurred.samples, 8);
    const Image all = renderFrame(blurred, block);

    FrameControls sharp;
    sharp.motionBlur = false;
    Image average(W, H);
    for (int i = 0; i < 8; ++i) {
        // 0.5 is the 180 degree shutter as a share of a frame. Settings and sampler are both made
        // anew for each tap time, so every sharp frame has its own pose and opacity.
        const double ti = tapTime(t, 0.5, i, 8);
        const Image one = renderFrame(composeRenderSettings(ti, false, sharp, *scene.sampler(ti)), block);
        for (size_t k = 0; k < one.pixels.size(); ++k) average.pixels[k] += one.pixels[k];
    }
    double worst = 0.0;
    for (size_t k = 0; k < all.pixels.size(); ++k)
        worst = std::max(worst, double(std::fabs(all.pixels[k] - average.pixels[k] / 8.0f)));
    // The two sides add and divide in a different order, so they may differ by rounding; the
    // largest difference of any channel counts, not the mean.
    EXPECT_LE(worst, 1e-6);
    // The frames differ: the blur is not a single pose.
    const Image last = renderFrame(composeRenderSettings(t, false, sharp, *scene.sampler(t)), block);
    double moved = 0.0;
    for (size_t k = 0; k < all.pixels.size(); ++k)
        moved = std::max(moved, double(std::fabs(all.pixels[k] - last.pixels[k])));
    // If every tap fell on the same time, the average above would still match; at least one
    // channel must therefore differ clearly from the sharp frame at t.
    EXPECT_GT(moved, 0.1);
}

}  // namespace
}  // namespace kinova::render
