// Frame memory the host keeps for reuse: a freed frame-sized block serves the next image of its size,
// and nothing a plug-in can observe shows what the block held before: row padding reads zero, an output
// holds the fill where the plug-in has not written, and identity frames are the clip's picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "HostTestSupport.h"
#include "host/Instance.h"
#include "host/PixelBlocks.h"
#include "host/Pixels.h"
#include "host/Plugin.h"

namespace kinova::host {
namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

TEST(PixelBlocks, AFreedFrameSizedBlockServesTheNextOfItsSizeOnly)
{
    pixelBlocks::drain();
    void* frame = pixelBlocks::take(3 * kMiB);
    pixelBlocks::give(frame, 3 * kMiB);
    EXPECT_EQ(pixelBlocks::keptBlocks(), 1u);
    void* other = pixelBlocks::take(3 * kMiB + 16);  // another size: fresh memory
    EXPECT_NE(other, frame);
    EXPECT_EQ(pixelBlocks::take(3 * kMiB), frame);
    EXPECT_EQ(pixelBlocks::keptBlocks(), 0u);
    pixelBlocks::give(other, 3 * kMiB + 16);
    pixelBlocks::give(frame, 3 * kMiB);
    // Small blocks are the C library's to reuse.
    pixelBlocks::give(pixelBlocks::take(4096), 4096);
    EXPECT_EQ(pixelBlocks::keptBlocks(), 2u);
    EXPECT_EQ(pixelBlocks::keptBytes(), 6 * kMiB + 16);
    pixelBlocks::drain();
    EXPECT_EQ(pixelBlocks::keptBlocks(), 0u);
    EXPECT_EQ(pixelBlocks::keptBytes(), 0u);
}

TEST(PixelBlocks, AtMostAFewBlocksAreKeptAndTheOldestGoFirst)
{
    pixelBlocks::drain();
    std::vector<void*> blocks;
    for (int i = 0; i < 10; ++i) blocks.push_back(pixelBlocks::take(kMiB + i));
    for (int i = 0; i < 10; ++i) pixelBlocks::give(blocks[i], kMiB + i);
    EXPECT_EQ(pixelBlocks::keptBlocks(), 8u);
    // The two oldest were freed: their sizes are fresh memory now, the newest are kept.
    EXPECT_EQ(pixelBlocks::take(kMiB + 9), blocks[9]);
    EXPECT_EQ(pixelBlocks::take(kMiB + 2), blocks[2]);
    pixelBlocks::give(blocks[9], kMiB + 9);
    pixelBlocks::give(blocks[2], kMiB + 2);
    pixelBlocks::drain();
}

// A block the size of the pixel data of `bounds` with `padding` bytes a row, left holding 0xAB.
void* dirtyBlockFor(OfxRectI bounds, int padding)
{
    const std::size_t bytes =
        static_cast<std::size_t>(16 * (bounds.x2 - bounds.x1) + padding) * (bounds.y2 - bounds.y1);
    EXPECT_GE(bytes, pixelBlocks::smallestKept);
    void* block = pixelBlocks::take(bytes);
    std::memset(block, 0xAB, bytes);
    pixelBlocks::give(block, bytes);
    return block;
}

TEST(PixelBlocks, RowPaddingOfReusedMemoryReadsZero)
{
    const OfxRectI bounds{0, 0, 256, 256};
    const int padding = 16;
    const float fill[4] = {0.25f, 0.5f, 0.75f, 1};
    const ImageBuffer picture(bounds, 0.25f, 0.5f, 0.75f, 1);
    for (bool blank : {false, true}) {
        pixelBlocks::drain();
        const void* dirty = dirtyBlockFor(bounds, padding);
        const PixelData p = blank ? blankPixels(bounds, kOfxBitDepthFloat, kOfxImageComponentRGBA, padding, fill)
                                  : toPixels(picture, kOfxBitDepthFloat, kOfxImageComponentRGBA, padding);
        ASSERT_EQ(static_cast<const void*>(p.data()), dirty) << "the dirty block was reused";
        for (int y = 0; y < 256; ++y) {
            const unsigned char* row = p.row(y);
            for (int k = 0; k < padding; ++k) ASSERT_EQ(row[16 * 256 + k], 0) << "row " << y << " byte " << k;
            float last[4];
            std::memcpy(last, row + 16 * 255, sizeof last);
            ASSERT_EQ(last[2], 0.75f) << "row " << y;
        }
    }
    pixelBlocks::drain();
}

// Frames large enough that their memory comes from the kept blocks.
class KeptFrames : public ::testing::Test {
protected:
    KeptFrames() : host(test::quietOptions())
    {
        Project project;
        project.width = project.extentX = frame.x2;
        project.height = project.extentY = frame.y2;
        host.setProject(project);
        pixelBlocks::drain();
    }

    Host host;
    const OfxRectI frame{0, 0, 320, 240};
    Plugin& plugin = host.load(test::renderBundle());
    Instance& instance = plugin.createInstance();
};

// What an 8-bit image stores of a value, as the standard's byte depth holds 0 to 255.
float inBytes(float v) { return float(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)) / 255.0f; }

// Source frame t: every pixel says where it is and when, in values that 8 bits round.
float sourceValue(int x, int y, double t, int k)
{
    return k == 3 ? 0.8f : float(x * 0.003 + y * 0.002 + t * 0.01 + k * 0.1);
}

TEST_F(KeptFrames, IdentityFramesAreTheNamedClipAtItsTimeOverTheWindowInTheOutputsFormat)
{
    // A picture smaller than the frame and off its corner, so the copy has edges of every kind.
    const OfxRectI picture{30, 20, 250, 200};
    instance.setSourceProvider("Source", [&](double t) {
        auto image = std::make_shared<ImageBuffer>(ImageBuffer::unfilled(picture));
        for (int y = picture.y1; y < picture.y2; ++y)
            for (int x = picture.x1; x < picture.x2; ++x)
                for (int k = 0; k < 4; ++k) image->at(x, y)[k] = sourceValue(x, y, t, k);
        return std::shared_ptr<const ImageBuffer>(image);
    });
    struct Case {
        const char* what;
        double offset;             // the identity's time, from the frame's
        const char* workingDepth;  // the source's and the output's
        OfxRectI window;
    };
    const Case cases[] = {
        {"float, the frame before", -1, kOfxBitDepthFloat, {10, 5, 300, 230}},
        {"float, a later half frame, the window inside the picture", 2.5, kOfxBitDepthFloat, {40, 30, 200, 190}},
        {"8-bit, the whole frame", 0, kOfxBitDepthByte, {0, 0, 320, 240}},
        {"8-bit, frames before, a corner", -3, kOfxBitDepthByte, {100, 0, 320, 120}},
    };
    ASSERT_EQ(instance.setValue("identity", true), kOfxStatOK);
    for (const Case& c : cases) {
        instance.setWorkingDepth(c.workingDepth);
        ASSERT_EQ(instance.setValue("offset", c.offset), kOfxStatOK);
        const bool bytes = std::strcmp(c.workingDepth, kOfxBitDepthByte) == 0;
        // The frames of the sequence reuse one another's memory.
        for (int f = 10; f < 13; ++f) {
            RenderRequest request;
            request.window = c.window;
            for (int k = 0; k < 4; ++k) request.fill[k] = -0.5f - k;
            const RenderOutcome r = instance.renderFrame(f, request);
            ASSERT_EQ(r.status, kOfxStatOK) << c.what;
            ASSERT_EQ(r.origin, FrameOrigin::Identity) << c.what;
            ASSERT_EQ(instance.clipNamed("Output").depth(), c.workingDepth);
            ASSERT_EQ(r.image.bounds.x2, frame.x2);
            const double t = f + c.offset;
            // The window is clipped to the output's region of definition, by default the Source's.
            const OfxRectI w{std::max(c.window.x1, picture.x1), std::max(c.window.y1, picture.y1),
                             std::min(c.window.x2, picture.x2), std::min(c.window.y2, picture.y2)};
            for (int y = 0; y < frame.y2; ++y)
                for (int x = 0; x < frame.x2; ++x)
                    for (int k = 0; k < 4; ++k) {
                        const bool inWindow = x >= w.x1 && x < w.x2 && y >= w.y1 && y < w.y2;
                        const bool inPicture = x >= picture.x1 && x < picture.x2 && y >= picture.y1 && y < picture.y2;
                        float want = !inWindow ? request.fill[k] : inPicture ? sourceValue(x, y, t, k) : 0.0f;
                        if (bytes) want = inBytes(want);  // the fill too: an 8-bit frame holds no -0.5
                        ASSERT_FLOAT_EQ(r.image.at(x, y)[k], want)
                            << c.what << ", frame " << f << " at " << x << "," << y << " channel " << k;
                    }
        }
    }
}

TEST_F(KeptFrames, AnOutputHoldsTheFillWhereThePluginHasNotWrittenWhateverItsMemoryHeld)
{
    instance.setSource("Source", ImageBuffer(frame, 1, 1, 1, 1));
    ASSERT_EQ(instance.setValue("threads", 1), kOfxStatOK);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(instance.render(i).status, kOfxStatOK);
    ASSERT_GT(pixelBlocks::keptBlocks(), 0u) << "the frames' memory is kept for the next";
    int asked = 0;
    instance.setAbortCallback([&] { return ++asked > 40; });  // forty rows, then stop
    RenderRequest request;
    for (float& f : request.fill) f = -1;
    const RenderOutcome r = instance.render(3, request);
    ASSERT_EQ(r.status, kOfxStatOK);
    for (int y = 0; y < frame.y2; ++y)
        for (int x : {0, 160, 319}) ASSERT_FLOAT_EQ(r.image.at(x, y)[1], y < 40 ? 1.0f : -1.0f) << x << "," << y;
}

TEST_F(KeptFrames, EveryOutcomeKeepsItsOwnPixelsWhileLaterFramesRender)
{
    instance.setSourceProvider("Source", [&](double t) {
        return std::make_shared<const ImageBuffer>(frame, float(t) * 0.1f, 0.5f, 0.25f, 1.0f);
    });
    // Float RGBA without padding hands its pixels to the outcome; padded rows are copied out.
    for (int padding : {0, 16}) {
        instance.setRowPadding("Output", padding);
        std::vector<RenderOutcome> kept;
        for (int f = 0; f < 4; ++f) {
            kept.push_back(f % 2 ? instance.renderFrame(f) : instance.render(f));
            ASSERT_EQ(kept.back().status, kOfxStatOK) << "padding " << padding << ", frame " << f;
        }
        for (int f = 0; f < 4; ++f)
            for (int y : {0, 120, 239})
                for (int x : {0, 160, 319}) {
                    const float* px = kept[f].image.at(x, y);
                    ASSERT_FLOAT_EQ(px[0], float(f) * 0.1f) << "padding " << padding << ", frame " << f;
                    ASSERT_FLOAT_EQ(px[2], 0.25f) << "padding " << padding << ", frame " << f;
                }
    }
}

TEST(SharedConversions, InstancesConvertingOnePictureAlikeShareOneCopy)
{
    Host host(test::quietOptions());
    Plugin& plugin = host.load(test::renderBundle());
    Instance& a = plugin.createInstance();
    Instance& b = plugin.createInstance();
    Instance& padded = plugin.createInstance();
    padded.setRowPadding("Source", 8);
    const OfxRectI bounds{0, 0, 40, 20};
    auto picture = std::make_shared<const ImageBuffer>(bounds, 0.1f, 0.2f, 0.3f, 1);
    auto other = std::make_shared<const ImageBuffer>(bounds, 0.1f, 0.2f, 0.3f, 1);  // equal, yet another picture
    for (Instance* i : {&a, &b, &padded}) i->setSource("Source", ImageBuffer(bounds));
    auto fromA = a.clipNamed("Source").pixelsOf(picture);
    EXPECT_EQ(b.clipNamed("Source").pixelsOf(picture), fromA);
    EXPECT_EQ(host.conversions().count(), 1u);
    // Another padding, or another picture, is another copy.
    const auto fromPadded = padded.clipNamed("Source").pixelsOf(picture);
    EXPECT_NE(fromPadded, fromA);
    EXPECT_EQ(fromPadded->rowBytes, 40 * 16 + 8);
    EXPECT_NE(b.clipNamed("Source").pixelsOf(other), fromA);
    EXPECT_EQ(host.conversions().count(), 3u);
    // A conversion no clip holds any longer is gone; the others stay shared.
    EXPECT_EQ(a.clipNamed("Source").pixelsOf(other), b.clipNamed("Source").pixelsOf(other));
    fromA.reset();
    EXPECT_EQ(host.conversions().count(), 2u);
}

}  // namespace
}  // namespace kinova::host
