// Rendering through the host: images with their bounds, row bytes and depths, time offsets and
// temporal access, identity and frames needed, abort, real threads, and the Metal flags.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "HostTestSupport.h"
#include "host/Diagnostics.h"
#include "host/Instance.h"
#include "host/Plugin.h"
#include "ofxGPURender.h"

namespace kinova::host {
namespace {

// Every pixel names itself: red = x, green = y, blue = x + 1000 y, alpha 1.
ImageBuffer selfNaming(OfxRectI bounds)
{
    ImageBuffer b(bounds);
    for (int y = bounds.y1; y < bounds.y2; ++y)
        for (int x = bounds.x1; x < bounds.x2; ++x) {
            // at() takes coordinates within the bounds, not counted from zero: for bounds that
            // begin at 10, 4 the first pixel is at(10, 4).
            float* p = b.at(x, y);
            p[0] = float(x);
            p[1] = float(y);
            // At (10, 4) this gives 4010. The sum is unique while x stays between 0 and 999, and
            // floats hold whole numbers of this size exactly, so tests may compare it for
            // equality.
            p[2] = float(x + 1000 * y);
            p[3] = 1;
        }
    return b;
}

// Members are built in the order they are declared: the host, the plug-in it loads, then the
// instance. The constructor's body runs last, so the project size reaches an instance that already
// exists. The plug-in and the instance are references which the fixture doesn't delete.
class RenderTest : public ::testing::Test {
protected:
    // Derived fixtures pass their own options here, because the host has to have them before it
    // loads the plug-in.
    explicit RenderTest(HostOptions options = test::quietOptions()) : host(options)
    {
        Project project;
        project.width = project.extentX = 48;
        project.height = project.extentY = 20;
        host.setProject(project);
    }
    Host host;
    Plugin& plugin = host.load(test::renderBundle());
    Instance& instance = plugin.createInstance();
    // The project's whole area, with x2 and y2 exclusive: the last pixel is (47, 19).
    const OfxRectI frame{0, 0, 48, 20};
};

TEST_F(RenderTest, CopiesAndInvertsEveryPixelWithPaddedRows)
{
    const ImageBuffer source = selfNaming(frame);
    instance.setSource("Source", source);
    // The output's padding is 4 more than the source's (0 and 4, then 12 and 16), so the two
    // images differ in row bytes and a plug-in that steps both by one stride would fail.
    for (int padding : {0, 12}) {
        instance.setRowPadding("Source", padding);
        instance.setRowPadding("Output", padding + 4);
        RenderOutcome copy = instance.render(0);
        ASSERT_EQ(copy.status, kOfxStatOK);
        // The source buffer has no padding, so equality also shows that the padding is gone from
        // the returned pixels.
        EXPECT_EQ(copy.image.pixels, source.pixels) << "padding " << padding;
        EXPECT_EQ(copy.leakedImages, 0u);
    }
    // Mode 1 inverts. The row padding of the last pass, 12 and 16, is still set, so this render
    // uses padded rows too.
    ASSERT_EQ(instance.setValue("mode", 1), kOfxStatOK);
    // Half alpha tells alpha minus colour from 1 minus colour: red gives 0.5 - 0.2 = 0.3, where
    // the other formula would give 0.8.
    ImageBuffer translucent(frame, 0.2f, 0.1f, 0.4f, 0.5f);
    instance.setSource("Source", translucent);
    RenderOutcome inverted = instance.render(0);
    ASSERT_EQ(inverted.status, kOfxStatOK);
    const float* p = inverted.image.at(7, 9);
    EXPECT_FLOAT_EQ(p[0], 0.3f);  // alpha minus the premultiplied colour
    EXPECT_FLOAT_EQ(p[2], 0.1f);
    EXPECT_FLOAT_EQ(p[3], 0.5f);
}

TEST_F(RenderTest, SourceBoundsSmallerThanTheOutputAreHonoured)
{
    // 20 x 8 pixels with exclusive upper edges, so the last pixel that has a source is (29, 11).
    const OfxRectI inner{10, 4, 30, 12};
    instance.setSource("Source", selfNaming(inner));
    RenderOutcome r = instance.render(0);
    ASSERT_EQ(r.status, kOfxStatOK);
    EXPECT_EQ(r.image.bounds.x2, 48);
    EXPECT_FLOAT_EQ(r.image.at(10, 4)[2], 10 + 4000);
    EXPECT_FLOAT_EQ(r.image.at(29, 11)[2], 29 + 11000);
    // One pixel left of the source, and below one pixel right of it: outside the source the output
    // must be transparent, not a repeated edge.
    EXPECT_FLOAT_EQ(r.image.at(9, 4)[3], 0);
    EXPECT_FLOAT_EQ(r.image.at(30, 11)[3], 0);
    EXPECT_EQ(instance.regionOfDefinition(0).region.x1, 10);  // the plug-in leaves it to the host
}

TEST_F(RenderTest, DepthsThePluginCannotTakeAreRefusedWithItsStatus)
{
    instance.setSource("Source", ImageBuffer(frame, 0.5f, 0.5f, 0.5f, 1));
    struct Case {
        const char* output;
        const char* source;
        OfxStatus status;
    };
    // An output depth the plug-in can't write and a source depth it can't read give different
    // statuses. The float pair comes last to show that the same instance still renders after three
    // refusals.
    const Case cases[] = {
        {kOfxBitDepthByte, kOfxBitDepthFloat, kOfxStatErrUnsupported},
        {kOfxBitDepthShort, kOfxBitDepthFloat, kOfxStatErrUnsupported},
        {kOfxBitDepthFloat, kOfxBitDepthByte, kOfxStatErrValue},
        {kOfxBitDepthFloat, kOfxBitDepthFloat, kOfxStatOK},
    };
    for (const Case& c : cases) {
        // Formats stay on the instance between renders, so each pass sets both clips.
        instance.setClipFormat("Output", c.output, kOfxImageComponentRGBA);
        instance.setClipFormat("Source", c.source, kOfxImageComponentRGBA);
        RenderOutcome r = instance.render(0);
        EXPECT_EQ(r.status, c.status) << c.output << " from " << c.source;
        // A refused render must also have released whatever images it fetched.
        EXPECT_EQ(r.leakedImages, 0u);
    }
    // The source is still float RGBA from the last case, so the output's missing alpha is the one
    // difference from a render that succeeded.
    instance.setClipFormat("Output", kOfxBitDepthFloat, kOfxImageComponentRGB);
    EXPECT_EQ(instance.render(0).status, kOfxStatErrUnsupported);
}

TEST_F(RenderTest, TheSourceIsFetchedAtTheTimeThePluginAsks)
{
    // Frame t shows the value t everywhere.
    instance.setSourceProvider("Source", [this](double t) {
        return std::make_shared<const ImageBuffer>(frame, float(t), 0.f, 0.f, 1.f);
    });
    // Rendering frame 5 with this offset reads the source at 5 - 2 = 3, and by the provider above
    // its red is then 3.
    ASSERT_EQ(instance.setValue("offset", -2.0), kOfxStatOK);
    RenderOutcome r = instance.render(5);
    ASSERT_EQ(r.status, kOfxStatOK);
    EXPECT_FLOAT_EQ(r.image.at(0, 0)[0], 3);
    // The list holds a single 3: the source was fetched once, and not at frame 5 as well.
    EXPECT_EQ(instance.clipNamed("Source").fetches(), std::vector<double>{3});
    const FramesNeededAnswer needed = instance.framesNeeded(5);
    EXPECT_EQ(needed.status, kOfxStatOK);
    // The size is asserted before the range is indexed, since an empty vector has no element 0.
    ASSERT_EQ(needed.ranges.at("Source").size(), 1u);
    EXPECT_EQ(needed.ranges.at("Source")[0].min, 3);
    EXPECT_EQ(needed.ranges.at("Source")[0].max, 3);
    // Identity names the clip and time the plug-in chose.
    EXPECT_FALSE(instance.isIdentity(5).identity);
    // The offset of -2 is still set, so the identity answer has to name time 3 and not the time
    // asked about.
    ASSERT_EQ(instance.setValue("identity", true), kOfxStatOK);
    const IdentityAnswer id = instance.isIdentity(5);
    EXPECT_TRUE(id.identity);
    EXPECT_EQ(id.clip, "Source");
    EXPECT_EQ(id.time, 3);
}

class WithoutTemporalAccess : public RenderTest {
protected:
    // Static because it runs while the base class's argument is evaluated, before any part of the
    // fixture exists.
    static HostOptions options()
    {
        HostOptions o = test::quietOptions();
        o.temporalClipAccess = false;
        return o;
    }
    WithoutTemporalAccess() : RenderTest(options()) {}
};

TEST_F(WithoutTemporalAccess, OtherFramesAreRefusedAndFramesNeededIsNotAsked)
{
    // Starts at -1 so that a 0 afterwards proves the property was read, not left untouched.
    int temporal = -1;
    suites::property()->propGetInt(host.ofxHost()->host, kOfxImageEffectPropTemporalClipAccess, 0, &temporal);
    EXPECT_EQ(temporal, 0);
    instance.setSource("Source", ImageBuffer(frame, 1, 1, 1, 1));
    // Rendering at 5 now asks for the source at 7, the time the diagnostic below must name.
    ASSERT_EQ(instance.setValue("offset", 2.0), kOfxStatOK);
    EXPECT_EQ(instance.render(5).status, kOfxStatFailed);
    EXPECT_TRUE(
        host.diagnostics().contains("clipGetImage('Source', 7) during an action at 5: no temporal clip access"));
    const FramesNeededAnswer needed = instance.framesNeeded(5);
    // The host answers by itself with the frame being rendered, 5 to 5, although the plug-in's
    // offset would have given 7.
    EXPECT_EQ(needed.status, kOfxStatReplyDefault);
    EXPECT_EQ(needed.ranges.at("Source")[0].min, 5);
    // Without an offset the fetch is at the render's own time, which stays allowed, and the
    // earlier refusal doesn't stick to the instance.
    ASSERT_EQ(instance.setValue("offset", 0.0), kOfxStatOK);
    EXPECT_EQ(instance.render(5).status, kOfxStatOK);
}

TEST_F(RenderTest, AbortLeavesTheRemainingRowsAsDelivered)
{
    instance.setSource("Source", ImageBuffer(frame, 1, 1, 1, 1));
    // One thread takes the rows in order from 0. With several bands the rows left out wouldn't be
    // one block at the end.
    ASSERT_EQ(instance.setValue("threads", 1), kOfxStatOK);
    // A whole frame first: the host paints over its pixels for the next render, which must not
    // show through where the aborted render stops.
    ASSERT_EQ(instance.render(0).status, kOfxStatOK);
    std::atomic<int> asked{0};
    // The count goes up before the comparison: calls 1 to 6 return false and the seventh returns
    // true. The expected rows rely on the plug-in asking once before each row.
    instance.setAbortCallback([&] { return ++asked > 6; });  // six rows, then stop
    RenderRequest request;
    // The source's alpha is 1, so -1 can only come from this fill and marks the rows that were not
    // written.
    for (float& f : request.fill) f = -1;
    RenderOutcome r = instance.render(0, request);
    // An abort is not an error: the render still reports OK, and the rows alone show where it
    // stopped.
    ASSERT_EQ(r.status, kOfxStatOK);
    for (int y = 0; y < frame.y2; ++y) EXPECT_FLOAT_EQ(r.image.at(20, y)[3], y < 6 ? 1.0f : -1.0f) << "row " << y;
}

TEST_F(RenderTest, BandsRunOnRealThreadsWithTheirIndices)
{
    instance.setSource("Source", ImageBuffer(frame, 1, 1, 1, 1));
    ASSERT_EQ(instance.setValue("threads", 4), kOfxStatOK);
    ASSERT_EQ(instance.render(0).status, kOfxStatOK);
    EXPECT_EQ(test::messagesStarting(host, "render 0"),
              std::vector<std::string>{"render 0 threads 4 spawned 4 indices 4 rows 20 metal 0 queue null status 0"});
}

TEST_F(RenderTest, AnUnreleasedImageIsFreedAndReported)
{
    instance.setSource("Source", ImageBuffer(frame, 1, 1, 1, 1));
    ASSERT_EQ(instance.setValue("leak", true), kOfxStatOK);
    // The render itself goes on; the host counts the image left over and names the frame in its
    // diagnostics.
    EXPECT_EQ(instance.render(2).leakedImages, 1u);
    EXPECT_TRUE(host.diagnostics().contains("render at 2 left 1 image(s) unreleased"));
}

TEST_F(RenderTest, DefaultsStandInForActionsThePluginLeavesToTheHost)
{
    instance.setSource("Source", selfNaming(frame));
    EXPECT_EQ(instance.regionOfDefinition(0).status, kOfxStatReplyDefault);
    // The region asked for, {1, 2, 3, 4}, comes back unchanged as the source's region, hence x2 of
    // 3.
    const RegionsOfInterestAnswer roi = instance.regionsOfInterest(0, {1, 2, 3, 4});
    EXPECT_EQ(roi.status, kOfxStatReplyDefault);
    EXPECT_EQ(roi.regions.at("Source").x2, 3);
    const ClipPreferencesAnswer prefs = instance.clipPreferences();
    EXPECT_EQ(prefs.status, kOfxStatReplyDefault);
    EXPECT_EQ(prefs.clips.at("Output").depth, kOfxBitDepthFloat);
    EXPECT_EQ(prefs.clips.at("Source").components, kOfxImageComponentRGBA);
    // The fixture sets only the project's size, so this is the default frame rate of a Project.
    EXPECT_EQ(prefs.frameRate, 24);
    ASSERT_EQ(instance.beginSequenceRender(0, 3), kOfxStatOK);
    ASSERT_EQ(instance.endSequenceRender(0, 3), kOfxStatOK);
    EXPECT_EQ(test::messagesStarting(host, "begin sequence"), std::vector<std::string>{"begin sequence 0 3"});
}

TEST_F(RenderTest, InstancesRenderConcurrently)
{
    Instance& second = plugin.createInstance(kOfxImageEffectContextGeneral);
    EXPECT_EQ(second.timeDomain().status, kOfxStatReplyDefault);  // asked in the general context
    const ImageBuffer source = selfNaming(frame);
    instance.setSource("Source", source);
    second.setSource("Source", source);
    ASSERT_EQ(second.setValue("mode", 1), kOfxStatOK);
    std::atomic<int> good{0};
    // The workers only count successes, and the one check is made on the main thread after both
    // have joined.
    auto work = [&](Instance& i, float expectedBlueAt11) {
        for (int n = 0; n < 5; ++n) {
            RenderOutcome r = i.render(n);
            if (r.status == kOfxStatOK && r.image.at(1, 1)[2] == expectedBlueAt11) ++good;
        }
    };
    // Blue at (1, 1) is 1 + 1000 = 1001, and inverted with alpha 1 it is 1 - 1001 = -1000. Both
    // are exact in float, so == is enough. std::ref is needed because std::thread copies its
    // arguments.
    std::thread a(work, std::ref(instance), 1001.0f), b(work, std::ref(second), 1.0f - 1001.0f);
    a.join();
    b.join();
    // Two instances with five frames each; a wrong status or a pixel from the other instance's
    // mode would leave the count short.
    EXPECT_EQ(good, 10);
}

class EmulatedMetal : public RenderTest {
protected:
    // Set before the host is built, like the options of the other derived fixture.
    static HostOptions options()
    {
        HostOptions o = test::quietOptions();
        o.metal = true;
        return o;
    }
    EmulatedMetal() : RenderTest(options()) {}
};

TEST_F(EmulatedMetal, APluginThatSupportsMetalGetsAQueueAndEmulatedBuffers)
{
    EXPECT_EQ(host.description().getString(kOfxImageEffectPropMetalRenderSupported), "true");
    const ImageBuffer source = selfNaming(frame);
    instance.setSource("Source", source);
    RenderOutcome r = instance.render(1);
    ASSERT_EQ(r.status, kOfxStatOK);
    EXPECT_TRUE(r.metalEnabled);
    // The copy must be bit for bit the same as without Metal.
    EXPECT_EQ(r.image.pixels, source.pixels);
    // Compared with the line of the plain host, only the metal and queue fields differ besides the
    // frame: the bands still run on four spawned threads.
    EXPECT_EQ(test::messagesStarting(host, "render 1"),
              std::vector<std::string>{"render 1 threads 4 spawned 4 indices 4 rows 20 metal 1 queue set status 0"});
}

}  // namespace
}  // namespace kinova::host
