// The example plug-in, built as its own bundle, loaded and rendered like any third-party plug-in.

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Bundle.h"
#include "FakeHost.h"

namespace {

// Renders the separately built Invert plug-in on a fake host and checks pixels, threads, image
// release and early stops. SetUp takes the host's usual path of load, describe, describe in
// context and create instance, then gives both clips a 128 x 96 image. Tests call render() with a
// window and read the result through output(), which looks at the image the output clip released
// last and so makes sense only after a render.
constexpr int kWidth = 128;
constexpr int kHeight = 96;

class InvertBundle : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.setPlugin(bundle().plugin(0));
        ASSERT_EQ(host.load(), kOfxStatOK);
        ASSERT_EQ(host.describe(), kOfxStatOK);
        ASSERT_EQ(host.describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
        e = host.createInstance(kOfxImageEffectContextFilter);
        ASSERT_NE(e, nullptr);
        for (const char* name : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
            fakehost::Clip& clip = *e->clips.at(name);
            clip.hasImages = true;
            clip.imageBounds = OfxRectI{0, 0, kWidth, kHeight};
        }
        // Each source pixel names itself, so a misplaced row or column shows.
        e->clips.at(kOfxImageEffectSimpleSourceClipName)->fill = [](int x, int y, float* px) {
            // Red grows with x and green with y: column 64 gives 64 / 128 = 0.5 and row 48 gives
            // 48 / 96 = 0.5.
            px[0] = float(x) / kWidth;
            px[1] = float(y) / kHeight;
            px[2] = 0.25f;
            px[3] = 0.5f;
        };
    }

    // The local static loads the binary on first use and keeps it for the rest of the process, so
    // all tests share one copy and it outlives each fixture's host.
    static fakehost::Bundle& bundle()
    {
        static fakehost::Bundle b(INVERT_BUNDLE_BINARY);
        return b;
    }

    OfxStatus render(OfxRectI window)
    {
        fakehost::PropertySet in;
        in.setDouble(kOfxPropTime, 0.0);
        for (int i = 0; i < 2; ++i) in.setDouble(kOfxImageEffectPropRenderScale, 1.0, i);
        const int w[4] = {window.x1, window.y1, window.x2, window.y2};
        for (int i = 0; i < 4; ++i) in.setInt(kOfxImageEffectPropRenderWindow, w[i], i);
        in.setString(kOfxImageEffectPropFieldToRender, kOfxImageFieldNone);
        return host.action(kOfxImageEffectActionRender, e->handle(), &in);
    }

    // Counts in floats, four to a pixel, with rows packed end to end: x = 77, y = 8 starts at (8 *
    // 128 + 77) * 4 = 4404. The pointer refers to the clip's own buffer, so read it before the
    // next render.
    const float* output(int x, int y)
    {
        const std::vector<unsigned char>& px = e->clips.at(kOfxImageEffectOutputClipName)->lastReleased;
        return reinterpret_cast<const float*>(px.data()) + (y * kWidth + x) * 4;
    }

    fakehost::Host host;
    fakehost::Effect* e = nullptr;
};

TEST_F(InvertBundle, DeclaresItselfThroughTheSupportLayer)
{
    EXPECT_EQ(bundle().count(), 1);
    EXPECT_STREQ(bundle().plugin(0)->pluginIdentifier, "com.example.Invert");
    EXPECT_EQ(host.descriptor().props.getString(kOfxPropLabel), "Invert");
    EXPECT_EQ(host.descriptor().props.dim(kOfxImageEffectPropSupportedPixelDepths), 3);
}

TEST_F(InvertBundle, InvertsColourKeepsAlphaOverTheWindowOnAllThreads)
{
    // Offers more processors than the window deserves, so the two threads expected below come from
    // the area and not from this limit.
    host.numCPUs = 4;
    // 128 x 88 pixels of work: two threads by the area rule.
    ASSERT_EQ(render(OfxRectI{0, 8, kWidth, kHeight}), kOfxStatOK);
    // Every image fetched for the render must have been released again.
    EXPECT_EQ(host.liveImages.load(), 0);
    EXPECT_EQ(host.maxThreadsAsked.load(), 2);
    for (int y : {8, 50, kHeight - 1})
        for (int x : {0, 77, kWidth - 1}) {
            const float* px = output(x, y);
            EXPECT_FLOAT_EQ(px[0], 1.0f - float(x) / kWidth);
            EXPECT_FLOAT_EQ(px[1], 1.0f - float(y) / kHeight);
            EXPECT_FLOAT_EQ(px[2], 0.75f);
            EXPECT_FLOAT_EQ(px[3], 0.5f);
        }
    // Rows outside the render window stay as the host gave them.
    EXPECT_EQ(output(10, 7)[0], 0.0f);
}

// The depth changes only on the output clip and only after the instance exists, so the refusal has
// to come from render itself. No image may stay fetched on this failing path either.
TEST_F(InvertBundle, RefusesAnUnsupportedDepth)
{
    e->clips.at(kOfxImageEffectOutputClipName)->props.setString(kOfxImageEffectPropPixelDepth, kOfxBitDepthHalf);
    EXPECT_EQ(render(OfxRectI{0, 0, kWidth, kHeight}), kOfxStatErrUnsupported);
    EXPECT_EQ(host.liveImages.load(), 0);
}

TEST_F(InvertBundle, AbortStopsTheBands)
{
    // One processor keeps the rows in a single sequence, so the row at which the abort takes
    // effect is fixed.
    host.numCPUs = 1;
    host.abortAfterCalls = 10;
    ASSERT_EQ(render(OfxRectI{0, 0, kWidth, kHeight}), kOfxStatOK);
    // The abort comes after ten calls, so rows 0 to 9 are done and row 10 is not: blue is 1 - 0.25
    // = 0.75 in row 9 and still 0 in row 10. An aborted render nevertheless answers OK.
    EXPECT_FLOAT_EQ(output(5, 9)[2], 0.75f);
    EXPECT_EQ(output(5, 10)[2], 0.0f);
}

}  // namespace
