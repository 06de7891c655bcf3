// What the host asks before it renders a frame: the output's region of definition (the render
// window is clipped to it; a window outside it renders nothing), the regions of interest (images
// cover them within the clip's picture) and the frames needed. Checked with the Crop example,
// whose region of definition is its rectangle, through the host and through movara-render.

#include <gtest/gtest.h>

#include <algorithm>

#include "CommandLineSupport.h"
#include "HostTestSupport.h"
#include "host/Clip.h"
#include "host/Instance.h"
#include "host/Plugin.h"
#include "host/images/BuiltinLogo.h"
#include "host/images/ImageFiles.h"

namespace kinova::host {
namespace {

// Every pixel differs and is opaque.
ImageBuffer numbered(OfxRectI bounds)
{
    ImageBuffer b(bounds);
    for (int y = bounds.y1; y < bounds.y2; ++y)
        for (int x = bounds.x1; x < bounds.x2; ++x) {
            float* p = b.at(x, y);
            p[0] = float(x);
            p[1] = float(y);
            p[2] = 0.5f;
            p[3] = 1;
        }
    return b;
}

bool inside(const OfxRectI& r, int x, int y) { return x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2; }

// The frame holds the source inside the rectangle and transparent black elsewhere.
void expectCropped(const ImageBuffer& frame, const ImageBuffer& source, const OfxRectI& kept)
{
    int wrong = 0;
    for (int y = frame.bounds.y1; y < frame.bounds.y2; ++y)
        for (int x = frame.bounds.x1; x < frame.bounds.x2; ++x) {
            const float* p = frame.at(x, y);
            const float zero[4] = {0, 0, 0, 0};
            const float* expected = inside(kept, x, y) ? source.at(x, y) : zero;
            if (!std::equal(p, p + 4, expected)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

class RegionsTest : public ::testing::Test {
protected:
    RegionsTest()
    {
        Project p;
        p.width = p.extentX = 64;
        p.height = p.extentY = 36;
        host.setProject(p);
        instance.setSource("Source", source);
        instance.setValue("bottomLeft", {10, 6});
        instance.setValue("size", {30, 20});
        plugin.clearActions();
        instance.clearLogs();
    }
    Host host{test::quietOptions()};
    Plugin& plugin = host.load(CROP_BUNDLE);
    Instance& instance = plugin.createInstance();
    const ImageBuffer source = numbered({0, 0, 64, 36});
    const OfxRectI kept{10, 6, 40, 26};
};

TEST_F(RegionsTest, TheWindowIsClippedToTheRegionOfDefinitionAndImagesCoverTheRegionOfInterest)
{
    RenderRequest request;
    request.window = OfxRectI{0, 0, 32, 36};  // half the frame: the crop's left part
    const RenderOutcome r = instance.renderFrame(0, request);
    ASSERT_EQ(r.status, kOfxStatOK);
    EXPECT_EQ(r.origin, FrameOrigin::Rendered);
    EXPECT_EQ(r.window.x1, 10);
    EXPECT_EQ(r.window.y1, 6);
    EXPECT_EQ(r.window.x2, 32);
    EXPECT_EQ(r.window.y2, 26);
    expectCropped(r.image, source, {10, 6, 32, 26});
    // The source image covers the region of interest the crop asked, not the whole picture.
    const auto bounds = instance.clipNamed("Source").fetchedBounds();
    ASSERT_EQ(bounds.size(), 1u);
    EXPECT_EQ(bounds[0].x1, 10);
    EXPECT_EQ(bounds[0].y1, 6);
    EXPECT_EQ(bounds[0].x2, 32);
    EXPECT_EQ(bounds[0].y2, 26);
    // Asked in the order hosts ask them (clip preferences again, the source being new; frames
    // needed only of effects with temporal access).
    std::vector<std::string> asked;
    for (const ActionRecord& a : plugin.actions()) asked.push_back(a.action);
    const std::vector<std::string> order = {kOfxImageEffectActionGetClipPreferences,
                                            kOfxImageEffectActionGetRegionOfDefinition, kOfxImageEffectActionIsIdentity,
                                            kOfxImageEffectActionGetRegionsOfInterest, kOfxImageEffectActionRender};
    EXPECT_EQ(asked, order);
}

TEST_F(RegionsTest, AWindowOutsideTheRegionOfDefinitionRendersNothing)
{
    RenderRequest request;
    request.window = OfxRectI{44, 0, 64, 36};
    request.fill[3] = 0;
    const RenderOutcome r = instance.renderFrame(0, request);
    ASSERT_EQ(r.status, kOfxStatOK);
    EXPECT_EQ(r.origin, FrameOrigin::Empty);
    EXPECT_EQ(test::renderActions(plugin), 0);
    EXPECT_TRUE(std::all_of(r.image.pixels.begin(), r.image.pixels.end(), [](float v) { return v == 0; }));
}

// Hosts render a frame the plug-in fetches without declaring it needed on demand: delivered,
// with a note.
TEST(FramesNeeded, AFrameFetchedButNotDeclaredIsDeliveredWithANote)
{
    Host host(test::quietOptions());
    Instance& instance = host.load(test::renderBundle()).createInstance();
    instance.setSource("Source", numbered({0, 0, 16, 8}));
    instance.setValue("offset", 2.0);
    instance.setValue("undeclared", true);
    const RenderOutcome r = instance.renderFrame(5);
    ASSERT_EQ(r.status, kOfxStatOK);
    EXPECT_EQ(instance.clipNamed("Source").fetches(), std::vector<double>{7});
    EXPECT_TRUE(host.diagnostics().contains(
        "clipGetImage('Source', 7): a frame the plug-in did not declare in its frames needed"));
    instance.setValue("undeclared", false);
    host.diagnostics().clear();
    ASSERT_EQ(instance.renderFrame(6).status, kOfxStatOK);
    EXPECT_FALSE(host.diagnostics().contains("did not declare"));
}

TEST(CropThroughMovaraRender, PixelsOutsideTheCropAreTransparentAndInsideTheSource)
{
    const test::TempFolder temp("crop");
    const test::Outcome r = test::run({CROP_BUNDLE, "--size", "64x36", "--frames", "0", "--set", "bottomLeft=10,6",
                                       "--set", "size=30,20", "--exr", "--out", temp / "o"});
    ASSERT_EQ(r.status, 0) << r.err;
    const ImageBuffer frame = readImageFile(temp / "o/frame_0000.exr");
    ASSERT_EQ(frame.width(), 64);
    ASSERT_EQ(frame.height(), 36);
    ImageBuffer logo = builtinLogo(64, 36);
    logo.bounds = frame.bounds;
    expectCropped(frame, logo, {10, 6, 40, 26});
}

}  // namespace
}  // namespace kinova::host
