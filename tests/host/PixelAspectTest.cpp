// Projects with non-square pixels: the host reports the pixel aspect ratio on the effect, its
// clips and images, keeps the project size canonical, and converts regions to stored pixels.

#include <gtest/gtest.h>

#include <algorithm>

#include "CommandLineSupport.h"
#include "HostTestSupport.h"
#include "host/Instance.h"
#include "host/Plugin.h"
#include "host/images/BuiltinLogo.h"
#include "host/images/ImageFiles.h"

namespace kinova::host {
namespace {

TEST(PixelAspect, TheRatioIsReportedAsHostsReportIt)
{
    Host host(test::quietOptions());
    Project p;
    p.width = p.extentX = 96;  // 48 stored pixels at aspect 2
    p.height = p.extentY = 36;
    p.pixelAspectRatio = 2;
    host.setProject(p);
    Instance& instance = host.load(test::fixture("WriterFixture.ofx")).createInstance();
    const OfxRectI bounds = instance.projectBounds();
    EXPECT_EQ(bounds.x2 - bounds.x1, 48);
    EXPECT_EQ(bounds.y2 - bounds.y1, 36);
    instance.setSource("Source", ImageBuffer(bounds, 0, 0, 0, 1));
    const RenderOutcome r = instance.renderFrame(0);
    ASSERT_EQ(r.status, kOfxStatOK);
    EXPECT_EQ(r.image.width(), 48);
    EXPECT_EQ(test::messagesStarting(host, "render sees a"),
              std::vector<std::string>{"render sees a 96x36 project at aspect 2, Source at aspect 2, its image at 2"});
}

// The Crop example's rectangle is canonical: a quarter to three quarters of the project's
// width, which at aspect 2 is stored pixels 8 to 24 of 32.
TEST(PixelAspect, MovaraRenderKeepsStoredPixelsAndConvertsRegions)
{
    const test::TempFolder temp("par");
    const test::Outcome r =
        test::run({CROP_BUNDLE, "--size", "32x36", "--par", "2", "--frames", "0", "--exr", "--out", temp / "o"});
    ASSERT_EQ(r.status, 0) << r.err;
    const ImageBuffer frame = readImageFile(temp / "o/frame_0000.exr");
    ASSERT_EQ(frame.width(), 32);
    ASSERT_EQ(frame.height(), 36);
    const ImageBuffer logo = builtinLogo(32, 36);
    int wrong = 0;
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool kept = x >= 8 && x < 24 && y >= 9 && y < 27;
            const float* p = frame.at(x, y);
            for (int c = 0; c < 4; ++c)
                if (p[c] != (kept ? logo.at(x, y)[c] : 0.0f)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(test::run({CROP_BUNDLE, "--par", "0"}).status, 2);
    EXPECT_NE(test::run({"--help"}).out.find("--par R"), std::string::npos);
}

}  // namespace
}  // namespace kinova::host
