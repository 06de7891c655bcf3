// The project's own effect in the host as editing hosts run it: a still source, defaults only,
// frames over the animation made the way renderFrame makes them.

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/Instance.h"
#include "host/Plugin.h"

namespace kinova::host {
namespace {

class BundleFrames : public ::testing::Test {
protected:
    BundleFrames() : host(test::quietOptions())
    {
        Project project;
        project.width = project.extentX = 64;
        project.height = project.extentY = 36;
        host.setProject(project);
        host.setTimeBounds(0, 71);
    }
    // A still logo-like block: opaque in the middle, transparent around.
    ImageBuffer still() const
    {
        ImageBuffer b(frame);
        for (int y = 12; y < 24; ++y)
            for (int x = 20; x < 44; ++x) {
                float* p = b.at(x, y);
                p[0] = float(x) / 64;
                p[1] = float(y) / 36;
                p[2] = 0.5f;
                p[3] = 1;
            }
        return b;
    }
    Host host;
    Instance& instance = host.load(KINOVA_BUNDLE).createInstance();
    const OfxRectI frame{0, 0, 64, 36};
};

TEST_F(BundleFrames, AStillSourceIsRenderedAfreshOnEveryFrameOfTheAnimation)
{
    instance.setSource("Source", still());
    std::vector<FloatPixels> frames;
    for (int f : {0, 4, 8, 12}) {
        const RenderOutcome r = instance.renderFrame(f);
        ASSERT_EQ(r.status, kOfxStatOK) << f;
        EXPECT_EQ(r.origin, FrameOrigin::Rendered) << "frame " << f << " was not rendered";
        frames.push_back(r.image.pixels);
    }
    EXPECT_TRUE(instance.negotiated().frameVarying);
    // At rest the effect says it is the source; the copy the host makes is what it would render.
    const RenderOutcome rest = instance.renderFrame(71);
    ASSERT_EQ(rest.status, kOfxStatOK);
    EXPECT_EQ(rest.origin, FrameOrigin::Identity);
    // The render resamples the source at rest, which may round the last bit of a float.
    const FloatPixels rendered = instance.render(71).image.pixels;
    ASSERT_EQ(rendered.size(), rest.image.pixels.size());
    for (std::size_t n = 0; n < rendered.size(); ++n) ASSERT_NEAR(rest.image.pixels[n], rendered[n], 1e-6) << n;
    // The entrance moves the block: the early frames all differ.
    for (std::size_t a = 0; a < 3; ++a)
        for (std::size_t b = a + 1; b < 4; ++b) EXPECT_NE(frames[a], frames[b]) << "frames " << a << " and " << b;
}

TEST_F(BundleFrames, AWorkingDepthOtherThanFloatIsRefusedClearly)
{
    instance.setSource("Source", still());
    instance.setWorkingDepth(kOfxBitDepthByte);
    EXPECT_EQ(instance.renderFrame(0).status, kOfxStatErrImageFormat);
    EXPECT_EQ(instance.negotiated().refusal,
              "clip 'Source' would get byte images, a depth the plug-in does not support (it supports float)");
}

}  // namespace
}  // namespace kinova::host
