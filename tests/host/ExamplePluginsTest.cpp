// The example plug-ins, written on the support layer as third-party plug-ins are, rendered by the
// host: normalised defaults, an identity answer, an optional clip and an output depth of the
// plug-in's choosing, a curve and a string choice, checked pixel for pixel against values
// computed here.

#include <gtest/gtest.h>

#include <cmath>

#include "HostTestSupport.h"
#include "host/Clip.h"
#include "host/HostError.h"
#include "host/Instance.h"
#include "host/Plugin.h"

namespace kinova::host {
namespace {

// A picture whose every pixel differs, in steps an 8-bit image holds exactly.
ImageBuffer steps(OfxRectI bounds, int seed)
{
    // Bounds are half-open, so x2 and y2 lie one past the last pixel, and coordinates are those of
    // the project, not offsets into the buffer.
    ImageBuffer b(bounds);
    for (int y = bounds.y1; y < bounds.y2; ++y)
        for (int x = bounds.x1; x < bounds.x2; ++x) {
            float* p = b.at(x, y);
            // Each channel is a whole number of 255ths: at (8, 4) with seed 1, red is (56 + 12 +
            // 1) / 255 = 69/255. Coordinates must stay non-negative, since % keeps the sign of a
            // negative sum and would give a value below 0.
            p[0] = float((x * 7 + y * 3 + seed) % 256) / 255.0f;
            p[1] = float((x + y * 11 + 2 * seed) % 256) / 255.0f;
            p[2] = float((5 * seed + x * y) % 256) / 255.0f;
            p[3] = float((200 + x + seed) % 256) / 255.0f;
        }
    return b;
}

// What a plug-in reads of a value the host delivers at a depth: integers scale to 0..1.
float delivered(float v, const std::string& depth)
{
    // A step k/255 survives the byte rounding, and scales to 257 * k at short depth. Float falls
    // through both tests unchanged.
    if (depth == kOfxBitDepthByte) return float(std::lround(v * 255.0f)) / 255.0f;
    if (depth == kOfxBitDepthShort) return float(std::lround(v * 65535.0f)) / 65535.0f;
    return v;
}

// The extent is the far corner rather than a size: a width of 40 at offset 8 gives an extent of
// 48.
Project projectOf(double width, double height, double offsetX, double offsetY)
{
    Project p;
    p.width = width;
    p.height = height;
    p.offsetX = offsetX;
    p.offsetY = offsetY;
    p.extentX = offsetX + width;
    p.extentY = offsetY + height;
    return p;
}

// A quiet host whose project is set before any instance exists: the defaults depend on it.
struct ProjectHost {
    explicit ProjectHost(const Project& project) : host(test::quietOptions()) { host.setProject(project); }
    Host host;
};

TEST(Spotlight, NormalisedDefaultsBecomeProjectCoordinates)
{
    struct Case {
        Project project;
        double centreX, centreY, radius;
    };
    // The expected centre is the offset plus half the size, and the radius a quarter of the width:
    // for 720 x 576 at (-16, 32), -16 + 360 = 344, 32 + 288 = 320 and 720 / 4 = 180. The offsets
    // show that the centre moves with the project while the radius does not.
    const Case cases[] = {
        {projectOf(1920, 1080, 0, 0), 960, 540, 480},
        {projectOf(40, 20, 8, 4), 28, 14, 10},
        {projectOf(720, 576, -16, 32), 344, 320, 180},
    };
    for (const Case& c : cases) {
        // A fresh host for each case, so the defaults are worked out against that case's project.
        ProjectHost h(c.project);
        Instance& i = h.host.load(SPOTLIGHT_BUNDLE).createInstance();
        const ParamValue centre = i.value("centre");
        EXPECT_DOUBLE_EQ(centre[0], c.centreX) << c.project.width;
        EXPECT_DOUBLE_EQ(centre[1], c.centreY) << c.project.width;
        EXPECT_DOUBLE_EQ(i.value("radius")[0], c.radius) << c.project.width;
        EXPECT_DOUBLE_EQ(i.value("dim")[0], 0.5) << "a plain default stays as declared";
    }
}

// ProjectHost is a base rather than a member, so its constructor has set the project before the
// initialisers of plugin and instance run. Those two must also keep their order, as instance is
// created from plugin.
class SpotlightRender : public ::testing::Test, protected ProjectHost {
protected:
    SpotlightRender() : ProjectHost(projectOf(40, 20, 8, 4)) {}
    Plugin& plugin = host.load(SPOTLIGHT_BUNDLE);
    Instance& instance = plugin.createInstance();
    // The project's own rectangle, from its offset (8, 4) to its extent (48, 24).
    const OfxRectI frame{8, 4, 48, 24};
};

TEST_F(SpotlightRender, DimsEveryPixelOutsideTheDefaultCircle)
{
    const ImageBuffer source = steps(frame, 1);
    instance.setSource("Source", source);
    const RenderOutcome r = instance.renderFrame(0);
    ASSERT_EQ(r.status, kOfxStatOK);
    ASSERT_EQ(r.origin, FrameOrigin::Rendered);
    int lit = 0;
    for (int y = frame.y1; y < frame.y2; ++y)
        for (int x = frame.x1; x < frame.x2; ++x) {
            // The circle: centre (28, 14), radius 10, tested at pixel centres.
            const double dx = x + 0.5 - 28, dy = y + 0.5 - 14;
            // The edge is never ambiguous: two squared half-integers add up to a whole number plus
            // a half, so the sum cannot equal 100.
            const bool inside = dx * dx + dy * dy <= 100;
            lit += inside;
            // Alpha is dimmed along with the colours. Halving these floats is exact, which allows
            // comparison without a tolerance.
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(r.image.at(x, y)[k], source.at(x, y)[k] * (inside ? 1.0f : 0.5f))
                    << x << "," << y << " channel " << k;
        }
    // The circle covers about 314 of the 800 pixels, so both the lit and the dimmed branch are
    // exercised well beyond a few pixels.
    EXPECT_GT(lit, 250);
    EXPECT_LT(lit, 40 * 20 - 250);
}

TEST_F(SpotlightRender, WithNothingToDimTheHostCopiesTheSourceWithoutRendering)
{
    const ImageBuffer source = steps(frame, 2);
    instance.setSource("Source", source);
    ASSERT_EQ(instance.setValue("dim", 0.0), kOfxStatOK);
    // Cleared after the value change, so the count below covers just what renderFrame sends.
    plugin.clearActions();
    const RenderOutcome r = instance.renderFrame(3);
    ASSERT_EQ(r.status, kOfxStatOK);
    EXPECT_EQ(r.origin, FrameOrigin::Identity);
    EXPECT_EQ(r.identityClip, "Source");
    EXPECT_DOUBLE_EQ(r.identityTime, 3);
    EXPECT_EQ(test::renderActions(plugin), 0);
    EXPECT_EQ(r.image.pixels, source.pixels);
}

TEST_F(SpotlightRender, AWorkingDepthThePluginDoesNotTakeIsRefused)
{
    instance.setSource("Source", steps(frame, 3));
    instance.setWorkingDepth(kOfxBitDepthShort);
    EXPECT_EQ(instance.renderFrame(0).status, kOfxStatErrImageFormat);
    EXPECT_EQ(instance.negotiated().refusal,
              "clip 'Source' would get short images, a depth the plug-in does not support (it supports float)");
    // The same instance recovers once the depth is acceptable again, without its source being set
    // a second time.
    instance.setWorkingDepth(kOfxBitDepthFloat);
    EXPECT_EQ(instance.renderFrame(0).status, kOfxStatOK);
}

class MixRender : public ::testing::Test, protected ProjectHost {
protected:
    MixRender() : ProjectHost(projectOf(30, 16, 0, 0)) {}
    Plugin& plugin = host.load(MIX_BUNDLE);
    Instance& instance = plugin.createInstance();
    const OfxRectI frame{0, 0, 30, 16};
};

TEST_F(MixRender, TheOptionalLayerStartsUnconnectedAndTheSourcePassesThrough)
{
    EXPECT_EQ(plugin.contexts(), std::vector<std::string>{kOfxImageEffectContextGeneral});
    EXPECT_TRUE(instance.clipNamed("Layer").isOptional());
    EXPECT_FALSE(instance.clipNamed("Layer").connected());
    const ImageBuffer source = steps(frame, 4);
    instance.setSource("Source", source);
    const RenderOutcome r = instance.renderFrame(0);
    ASSERT_EQ(r.status, kOfxStatOK);
    EXPECT_EQ(r.image.pixels, source.pixels);
}

TEST_F(MixRender, InputsComeAtTheWorkingDepthAndTheOutputIsAlwaysFloat)
{
    const ImageBuffer source = steps(frame, 5), layer = steps(frame, 6);
    instance.setSource("Source", source);
    instance.setSource("Layer", layer);
    // Set once before the loop; the value has to persist through the changes of depth.
    ASSERT_EQ(instance.setValue("mix", 0.25), kOfxStatOK);
    for (const char* depth : {kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat}) {
        instance.setWorkingDepth(depth);
        const RenderOutcome r = instance.renderFrame(0);
        ASSERT_EQ(r.status, kOfxStatOK) << depth;
        // Clip depths are read after the render, when the new working depth has been negotiated.
        EXPECT_EQ(instance.clipNamed("Source").depth(), depth);
        EXPECT_EQ(instance.clipNamed("Layer").depth(), depth);
        EXPECT_EQ(instance.clipNamed("Output").depth(), kOfxBitDepthFloat) << depth;
        for (std::size_t n = 0; n < source.pixels.size(); ++n) {
            const float a = delivered(source.pixels[n], depth), b = delivered(layer.pixels[n], depth);
            // The expected value follows the same order of operations as the blend it checks,
            // because a rearranged formula could round differently and fail an exact comparison.
            ASSERT_EQ(r.image.pixels[n], a + (b - a) * 0.25f) << depth << " value " << n;
        }
    }
}

// Curves: the default curve (0, 0), (0.5, 0.25), (1, 1), linear between its points. The inputs
// are sixteenths, for which every step of the evaluation is exact.
float defaultCurve(float v) { return v <= 0.5f ? v * 0.5f : 0.25f + (v - 0.5f) * 1.5f; }

class CurvesRender : public ::testing::Test, protected ProjectHost {
protected:
    CurvesRender() : ProjectHost(projectOf(16, 8, 0, 0)) {}
    // Meant for the 16 x 8 frame, where values run from 0 to 15/16. Red, green and blue fall on
    // both sides of the curve's middle point: 12/16 maps to 0.25 + 0.25 * 1.5 = 0.625. Alpha stays
    // between 8/16 and 15/16, where the curve changes each value, so mapping it by mistake would
    // show.
    static ImageBuffer sixteenths(OfxRectI bounds)
    {
        ImageBuffer b(bounds);
        for (int y = bounds.y1; y < bounds.y2; ++y)
            for (int x = bounds.x1; x < bounds.x2; ++x) {
                float* p = b.at(x, y);
                p[0] = float(x) / 16;
                p[1] = float(15 - x) / 16;
                p[2] = float(2 * y) / 16;
                p[3] = float(8 + y) / 16;
            }
        return b;
    }
    Instance& instance = host.load(CURVES_BUNDLE).createInstance();
    const OfxRectI frame{0, 0, 16, 8};
};

TEST_F(CurvesRender, TheDescribedCurveMapsTheChosenChannels)
{
    EXPECT_EQ(instance.param("curve").controlPoints(0).size(), 3u);
    EXPECT_EQ(instance.value("apply").text, "colour");
    const ImageBuffer source = sixteenths(frame);
    instance.setSource("Source", source);
    struct Case {
        const char* apply;
        bool mapped[4];
    };
    // The flags follow the channel order red, green, blue, alpha; no choice here touches alpha.
    const Case cases[] = {
        {"colour", {true, true, true, false}},
        {"red", {true, false, false, false}},
        {"blue", {false, false, true, false}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(instance.setValue("apply", c.apply), kOfxStatOK);
        const RenderOutcome r = instance.renderFrame(0);
        ASSERT_EQ(r.status, kOfxStatOK) << c.apply;
        for (std::size_t n = 0; n < source.pixels.size(); ++n) {
            const float v = source.pixels[n];
            // Pixels are interleaved in fours, so n % 4 is the channel.
            ASSERT_EQ(r.image.pixels[n], c.mapped[n % 4] ? defaultCurve(v) : v) << c.apply << " value " << n;
        }
    }
    // An unknown choice throws instead of returning a status, and the match is case-sensitive:
    // "red" was accepted above.
    EXPECT_THROW(instance.setValue("apply", "Red"), HostError) << "the label is not the stored value";
}

}  // namespace
}  // namespace kinova::host
