// Frames as an editing host makes them: the identity action's clip and time copied instead of a
// render, a frame repeated while nothing the output depends on varies, and clip preferences
// negotiated and refused when the plug-in asks for what it does not support.

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/Clip.h"
#include "host/Instance.h"
#include "host/Plugin.h"

namespace kinova::host {
namespace {

// Asks for single frames through Instance::renderFrame on a 24 x 10 project with a fixture
// plug-in, and checks whether a frame was rendered, repeated or copied by the identity action. A
// test feeds the Source clip, sets the plug-in's parameters and requests frames. It then judges
// the outcome's status and origin, a few pixel values and the number of render actions in the
// plug-in's log. Tests that walk a table of plug-in settings create an instance for the case and
// destroy it afterwards, so neither parameters nor a kept frame carry over.
class FrameTest : public ::testing::Test {
protected:
    FrameTest() : host(test::quietOptions())
    {
        Project project;
        project.width = project.extentX = 24;
        project.height = project.extentY = 10;
        // The constructor body runs after the member initialisers below, so the plug-in is loaded
        // and the instance exists before the project's size is set.
        host.setProject(project);
    }

    // Frame t of a moving source shows the value t in red everywhere.
    void feedMovingSource()
    {
        // The provider reads frame through this, so it may be called only while the fixture lives.
        // Red carries the time itself: a picture asked for at 6.5 reads 6.5, which also tells
        // times between frames apart.
        instance.setSourceProvider("Source", [this](double t) {
            return std::make_shared<const ImageBuffer>(frame, float(t), 0.25f, 0.5f, 1.f);
        });
    }

    // Counts from the last clearActions, or from loading if the test has not cleared the log.
    int renderActions() const { return test::renderActions(plugin); }

    // Must stay declared before plugin and instance: members are built in declaration order, and
    // their initialisers use host and then plugin.
    Host host;
    Plugin& plugin = host.load(test::renderBundle());
    Instance& instance = plugin.createInstance();
    const OfxRectI frame{0, 0, 24, 10};
};

TEST_F(FrameTest, AnIdentityFrameIsTheNamedClipAtTheNamedTimeAndNoRender)
{
    feedMovingSource();
    ASSERT_EQ(instance.setValue("identity", true), kOfxStatOK);
    // The frame itself, an earlier one and a time between frames: for frame 5 the clip must be
    // read at 5, 3 and 6.5.
    for (double offset : {0.0, -2.0, 1.5}) {
        ASSERT_EQ(instance.setValue("offset", offset), kOfxStatOK);
        plugin.clearActions();
        RenderRequest request;
        // The upper edges are exclusive, so (19, 8) is the last pixel inside, while (1, 1) and
        // (20, 8) lie just outside.
        request.window = OfxRectI{2, 1, 20, 9};
        // No source channel is negative here, so -1 can come only from the fill.
        for (float& f : request.fill) f = -1;
        const RenderOutcome r = instance.renderFrame(5, request);
        ASSERT_EQ(r.status, kOfxStatOK) << offset;
        EXPECT_EQ(r.origin, FrameOrigin::Identity);
        EXPECT_EQ(r.identityClip, "Source");
        EXPECT_DOUBLE_EQ(r.identityTime, 5 + offset);
        EXPECT_EQ(renderActions(), 0);
        EXPECT_FLOAT_EQ(r.image.at(2, 1)[0], float(5 + offset));
        EXPECT_FLOAT_EQ(r.image.at(19, 8)[2], 0.5f);
        EXPECT_FLOAT_EQ(r.image.at(1, 1)[0], -1) << "outside the window the output keeps what it held";
        EXPECT_FLOAT_EQ(r.image.at(20, 8)[3], -1);
    }
    // The log was last cleared before an identity frame that rendered nothing, so the count of 1
    // below belongs to this frame.
    ASSERT_EQ(instance.setValue("identity", false), kOfxStatOK);
    const RenderOutcome rendered = instance.renderFrame(5);
    EXPECT_EQ(rendered.origin, FrameOrigin::Rendered);
    EXPECT_EQ(renderActions(), 1);
}

// The two names fail for different reasons: Matte is no clip of the instance, while Output exists
// but is what the frame is being made for. The frame fails and keeps the origin Identity; the host
// does not fall back to a render action.
TEST_F(FrameTest, AnIdentityNamingNoClipThatCanBeCopiedFailsTheFrame)
{
    feedMovingSource();
    ASSERT_EQ(instance.setValue("identity", true), kOfxStatOK);
    for (const char* clip : {"Matte", kOfxImageEffectOutputClipName}) {
        ASSERT_EQ(instance.setValue("identityClip", clip), kOfxStatOK);
        plugin.clearActions();
        const RenderOutcome r = instance.renderFrame(2);
        EXPECT_EQ(r.status, kOfxStatFailed) << clip;
        EXPECT_EQ(r.origin, FrameOrigin::Identity) << clip;
        EXPECT_EQ(renderActions(), 0) << clip;
    }
    EXPECT_TRUE(host.diagnostics().contains("is identity at clip 'Matte', time 2: no such clip"));
    EXPECT_TRUE(host.diagnostics().contains("is identity at clip 'Output', time 2: the output"));
}

TEST_F(FrameTest, AStillOutputIsRenderedOnceAndRepeated)
{
    instance.setSource("Source", ImageBuffer(frame, 0.2f, 0.4f, 0.6f, 1));
    std::vector<FrameOrigin> origins;
    // The jump from 1 to 7 shows that the kept frame serves any later time asked for here, not
    // just the next one.
    for (double t : {0.0, 1.0, 7.0}) {
        const RenderOutcome r = instance.renderFrame(t);
        ASSERT_EQ(r.status, kOfxStatOK);
        EXPECT_FLOAT_EQ(r.image.at(3, 3)[1], 0.4f);
        origins.push_back(r.origin);
    }
    EXPECT_EQ(origins, (std::vector<FrameOrigin>{FrameOrigin::Rendered, FrameOrigin::Repeated, FrameOrigin::Repeated}));
    // The log is not cleared in this test, so the counts add up: 1 after three frames, 2 after the
    // edit.
    EXPECT_EQ(renderActions(), 1);
    // An edit makes the kept frame stale.
    ASSERT_EQ(instance.setValue("mode", 1), kOfxStatOK);
    const RenderOutcome inverted = instance.renderFrame(8);
    EXPECT_EQ(inverted.origin, FrameOrigin::Rendered);
    // Mode 1 inverts the picture, so green 0.4 becomes 1 - 0.4 = 0.6; a stale frame would still
    // read 0.4.
    EXPECT_FLOAT_EQ(inverted.image.at(3, 3)[1], 0.6f);
    EXPECT_EQ(renderActions(), 2);
}

// The kept frame is read again from the pixels it was rendered into: a render called directly in
// between paints over those, and the frame repeated must still be the one kept.
TEST(KeptFrame, ARepeatedFrameIsTheFrameKeptWhateverWasRenderedSince)
{
    // Both settings must give the same result, so each runs with a host of its own.
    for (bool copies : {false, true}) {
        HostOptions options = test::quietOptions();
        options.renderOnCopies = copies;
        Host host(options);
        Project project;
        project.width = project.extentX = 24;
        project.height = project.extentY = 10;
        host.setProject(project);
        Plugin& plugin = host.load(test::renderBundle());
        Instance& instance = plugin.createInstance();
        const OfxRectI frame{0, 0, 24, 10};
        instance.setSource("Source", ImageBuffer(frame, 0.2f, 0.4f, 0.6f, 1));
        const RenderOutcome first = instance.renderFrame(0);
        ASSERT_EQ(first.status, kOfxStatOK);
        RenderRequest other;
        // A small window and a fill of -1 make this render differ from the kept frame almost
        // everywhere: outside the 4 x 4 corner it leaves -1.
        other.window = OfxRectI{0, 0, 4, 4};
        for (float& f : other.fill) f = -1;
        // Calls render directly instead of renderFrame, so it takes no part in the repeating that
        // the loop below checks.
        ASSERT_EQ(instance.render(1, other).status, kOfxStatOK);
        for (double t : {2.0, 3.0}) {
            const RenderOutcome again = instance.renderFrame(t);
            ASSERT_EQ(again.status, kOfxStatOK);
            EXPECT_EQ(again.image.pixels, first.image.pixels) << "copies " << copies << ", frame " << t;
            // Pixel (10, 8) lies outside the small window, so it would read -1 if the direct
            // render had reached the kept frame.
            EXPECT_FLOAT_EQ(again.image.at(10, 8)[2], 0.6f);
        }
    }
}

// Any one of the three reasons is enough to stop repeating, so each case turns on one and leaves
// the others off.
TEST_F(FrameTest, AnythingThatVariesByFrameIsRenderedEveryFrame)
{
    struct Case {
        const char* what;
        bool movingSource;
        bool keyedParameter;
        bool frameVaryingOutput;
    };
    const Case cases[] = {
        {"a moving source", true, false, false},
        {"an animated parameter", false, true, false},
        {"output declared frame varying", false, false, true},
    };
    for (const Case& c : cases) {
        Instance& i = plugin.createInstance();
        if (c.movingSource)
            i.setSourceProvider("Source", [this](double t) {
                return std::make_shared<const ImageBuffer>(frame, float(t), 0.f, 0.f, 1.f);
            });
        else
            i.setSource("Source", ImageBuffer(frame, 0.5f, 0.f, 0.f, 1));
        if (c.keyedParameter) {
            // A single key counts as animation, although the value stays 0 at all times and the
            // picture does not change.
            ASSERT_EQ(i.setKey("mode", 0, 0), kOfxStatOK);
        }
        if (c.frameVaryingOutput) {
            ASSERT_EQ(i.setValue("frameVarying", true), kOfxStatOK);
        }
        // Drops the render actions of the case before, so that the count of 3 below covers this
        // instance alone.
        plugin.clearActions();
        for (double t : {0.0, 1.0, 2.0}) {
            const RenderOutcome r = i.renderFrame(t);
            ASSERT_EQ(r.status, kOfxStatOK) << c.what;
            EXPECT_EQ(r.origin, FrameOrigin::Rendered) << c.what << " at " << t;
            EXPECT_FLOAT_EQ(r.image.at(0, 0)[0], c.movingSource ? float(t) : 0.5f) << c.what;
        }
        EXPECT_EQ(renderActions(), 3) << c.what;
        // The clip properties tell the reasons apart: a moving source marks Source, and only the
        // plug-in's own declaration marks Output. With a moving source or a keyed parameter Output
        // still reads 0, yet the frames are rendered, so that property alone cannot decide whether
        // to repeat.
        EXPECT_EQ(i.clipNamed("Source").props().getInt(kOfxImageEffectFrameVarying), c.movingSource ? 1 : 0) << c.what;
        EXPECT_EQ(i.clipNamed("Output").props().getInt(kOfxImageEffectFrameVarying), c.frameVaryingOutput ? 1 : 0)
            << c.what;
        plugin.destroyInstance(i);
    }
}

TEST_F(FrameTest, ClipPreferencesThePluginDoesNotSupportAreRefusedAndNothingRenders)
{
    // An empty string leaves a setting at its default. The working depth is set on the instance by
    // the host's side; the other two are parameters through which the fixture is told what to ask
    // for.
    struct Case {
        const char* workingDepth;
        const char* outputDepth;
        const char* premultiplication;
        std::string refusal;  // "" when the answer is applied
    };
    // The byte output is refused although the plug-in supports bytes, because Source stays float
    // and the two depths would differ. The short cases fail earlier, on a depth the plug-in does
    // not list at all.
    const Case cases[] = {
        {"", "", "", ""},
        {"", "", kOfxImageUnPreMultiplied, ""},
        {kOfxBitDepthShort, "", "",
         "clip 'Source' would get short images, a depth the plug-in does not support (it supports float, byte)"},
        {"", kOfxBitDepthShort, "",
         "clip 'Output' would get short images, a depth the plug-in does not support (it supports float, byte)"},
        {"", kOfxBitDepthByte, "",
         "clip 'Output' would get byte images and clip 'Source' float images, but the plug-in does not support "
         "multiple clip depths"},
        {"", "OfxBitDepthDeep", "",
         "clip preferences ask OfxBitDepthDeep OfxImageComponentRGBA for clip 'Output', which the host does not "
         "render"},
        {"", "", "OfxImageAlphaSometimes",
         "clip preferences ask the premultiplication 'OfxImageAlphaSometimes', which is none of the standard's"},
    };
    for (const Case& c : cases) {
        Instance& i = plugin.createInstance();
        i.setSource("Source", ImageBuffer(frame, 0.5f, 0.f, 0.f, 1));
        i.setWorkingDepth(c.workingDepth);
        ASSERT_EQ(i.setValue("outputDepth", c.outputDepth), kOfxStatOK);
        ASSERT_EQ(i.setValue("premultiplication", c.premultiplication), kOfxStatOK);
        plugin.clearActions();
        const RenderOutcome r = i.renderFrame(0);
        // Compares the whole text, so an accepted case must leave the refusal empty, and a refused
        // one must name the right clip and reason.
        EXPECT_EQ(i.negotiated().refusal, c.refusal);
        EXPECT_EQ(r.status, c.refusal.empty() ? kOfxStatOK : kOfxStatErrImageFormat) << c.refusal;
        // A refusal has to stop the frame before the render action; an accepted answer gives
        // exactly one.
        EXPECT_EQ(renderActions(), c.refusal.empty() ? 1 : 0) << c.refusal;
        if (c.refusal.empty()) {
            // With nothing asked for, the RGBA output reads as premultiplied.
            EXPECT_EQ(i.clipNamed("Output").props().getString(kOfxImageEffectPropPreMultiplication),
                      *c.premultiplication ? c.premultiplication : kOfxImagePreMultiplied);
        } else {
            EXPECT_TRUE(host.diagnostics().contains("clip preferences refused: " + c.refusal));
        }
        plugin.destroyInstance(i);
    }
}

}  // namespace
}  // namespace kinova::host
