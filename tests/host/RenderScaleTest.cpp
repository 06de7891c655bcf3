// Proxy renders: every action that carries a render scale is told it, and the windows, images
// and frames are that much smaller. A half-scale frame of a pointwise effect (Invert) and of one
// with regions (Crop) equals its full-scale frame averaged 2 x 2, within float rounding.

#include <gtest/gtest.h>

#include <cmath>

#include "CommandLineSupport.h"
#include "HostTestSupport.h"
#include "host/Instance.h"
#include "host/Plugin.h"
#include "host/images/ImageFiles.h"

namespace kinova::host {
namespace {

TEST(RenderScale, EveryActionThatCarriesOneIsToldIt)
{
    HostOptions options = test::quietOptions();
    options.renderScale = 0.5;
    Host host(options);
    Project p;
    p.width = p.extentX = 64;
    p.height = p.extentY = 36;
    host.setProject(p);
    Instance& instance = host.load(test::fixture("WriterFixture.ofx")).createInstance();
    const OfxRectI bounds = instance.projectBounds();
    EXPECT_EQ(bounds.x2 - bounds.x1, 32);
    EXPECT_EQ(bounds.y2 - bounds.y1, 18);
    instance.setSource("Source", ImageBuffer(bounds, 0, 0, 0, 1));
    instance.beginSequenceRender(0, 0);
    const RenderOutcome r = instance.renderFrame(0);
    instance.endSequenceRender(0, 0);
    ASSERT_EQ(r.status, kOfxStatOK);
    EXPECT_EQ(r.image.width(), 32);
    EXPECT_EQ(r.image.height(), 18);
    for (const char* action : {kOfxImageEffectActionRender, kOfxImageEffectActionIsIdentity,
                               kOfxImageEffectActionGetRegionOfDefinition, kOfxImageEffectActionGetRegionsOfInterest,
                               kOfxImageEffectActionBeginSequenceRender, kOfxImageEffectActionEndSequenceRender})
        EXPECT_EQ(test::messagesStarting(host, std::string("scale in ") + action),
                  std::vector<std::string>{std::string("scale in ") + action + ": 0.5 0.5"});
}

// Every pixel differs; the values are exact in binary so that averages are too.
ImageBuffer steps(int width, int height)
{
    ImageBuffer b(OfxRectI{0, 0, width, height});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float* p = b.at(x, y);
            p[0] = float((x * 7 + y * 3) % 64) / 64.0f;
            p[1] = float((x + y * 11) % 32) / 32.0f;
            p[2] = float((x * y) % 16) / 16.0f;
            p[3] = 0.5f + float((x + y) % 8) / 16.0f;
        }
    return b;
}

TEST(RenderScale, AHalfScaleFrameIsTheFullFrameAveragedTwoByTwo)
{
    const test::TempFolder temp("scale");
    writeExr(temp / "in.exr", steps(64, 36));
    const struct {
        const char* bundle;
        std::vector<std::string> sets;
    } effects[] = {
        {INVERT_BUNDLE, {}},
        // The rectangle on even pixels: its edges fall between the half-scale pixels too.
        {CROP_BUNDLE, {"--set", "bottomLeft=16,8", "--set", "size=32,20"}},
    };
    for (const auto& e : effects) {
        SCOPED_TRACE(e.bundle);
        auto render = [&](const std::string& scale, const std::string& out) {
            std::vector<std::string> args = {e.bundle, "--size",  "64x36",         "--frames",       "0",
                                             "--exr",  "--input", temp / "in.exr", "--render-scale", scale,
                                             "--out",  temp / out};
            args.insert(args.end(), e.sets.begin(), e.sets.end());
            const test::Outcome r = test::run(args);
            EXPECT_EQ(r.status, 0) << r.err;
            return readImageFile(temp / (out + "/frame_0000.exr"));
        };
        const ImageBuffer full = render("1", "full"), half = render("0.5", "half");
        ASSERT_EQ(full.width(), 64);
        ASSERT_EQ(half.width(), 32);
        ASSERT_EQ(half.height(), 18);
        // Four values of at most 1 summed and halved twice: a few float steps at most.
        constexpr float bound = 1e-6f;
        float worst = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 32; ++x)
                for (int c = 0; c < 4; ++c) {
                    const float mean = (full.at(2 * x, 2 * y)[c] + full.at(2 * x + 1, 2 * y)[c] +
                                        full.at(2 * x, 2 * y + 1)[c] + full.at(2 * x + 1, 2 * y + 1)[c]) /
                                       4;
                    worst = std::max(worst, std::fabs(half.at(x, y)[c] - mean));
                }
        EXPECT_LE(worst, bound);
    }
    EXPECT_EQ(test::run({CROP_BUNDLE, "--render-scale", "1.5"}).status, 2);
    EXPECT_EQ(test::run({CROP_BUNDLE, "--render-scale", "0"}).status, 2);
}

}  // namespace
}  // namespace kinova::host
