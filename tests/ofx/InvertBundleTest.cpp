// The example plug-in, built as its own bundle, loaded and rendered like any third-party plug-in.

#include <gtest/gtest.h>

#include "host/Host.h"
#include "host/Instance.h"
#include "host/Plugin.h"
#include "host/suites/Suites.h"

namespace {

using kinova::host::Host;
using kinova::host::HostOptions;
using kinova::host::ImageBuffer;
using kinova::host::Instance;
using kinova::host::RenderOutcome;
using kinova::host::RenderRequest;

// Loads the example bundle from disk, renders it on a test host and checks pixels, thread use and
// abort handling. The fixture feeds it a source in which red and green encode the column and row,
// and its render() keeps the output at full size while the window varies. The abort test builds
// its own host, because it needs a single thread and a flat source.
constexpr int kWidth = 128;
constexpr int kHeight = 96;

HostOptions onThreads(unsigned threads)
{
    HostOptions options;
    options.threads = threads;
    options.echoMessages = false;
    return options;
}

class InvertBundle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host makes the instance and hands out a reference; the fixture keeps just its
        // address and never deletes it.
        instance = &host.load(INVERT_BUNDLE_BINARY).createInstance(kOfxImageEffectContextFilter);
        // Each source pixel names itself, so a misplaced row or column shows.
        ImageBuffer source(OfxRectI{0, 0, kWidth, kHeight});
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                float* px = source.at(x, y);
                // Red is x / 128 and green y / 96, so pixel (64, 48) holds 0.5 in both.
                px[0] = float(x) / kWidth;
                px[1] = float(y) / kHeight;
                px[2] = 0.25f;
                px[3] = 0.5f;
            }
        instance->setSource(kOfxImageEffectSimpleSourceClipName, std::move(source));
    }

    RenderOutcome render(OfxRectI window)
    {
        RenderRequest request;
        request.outputBounds = OfxRectI{0, 0, kWidth, kHeight};
        request.window = window;
        return instance->render(0, request);
    }

    Host host{onThreads(4)};
    Instance* instance = nullptr;
};

TEST_F(InvertBundle, DeclaresItselfThroughTheSupportLayer)
{
    ASSERT_EQ(host.plugins().size(), 1u);
    const kinova::host::Plugin& plugin = *host.plugins().front();
    EXPECT_EQ(plugin.identifier(), "com.example.Invert");
    EXPECT_EQ(plugin.descriptor().props().getString(kOfxPropLabel), "Invert");
    EXPECT_EQ(plugin.descriptor().props().dimension(kOfxImageEffectPropSupportedPixelDepths), 3);
}

TEST_F(InvertBundle, InvertsColourKeepsAlphaOverTheWindowOnAllThreads)
{
    // 128 x 88 pixels of work: two threads by the area rule.
    const RenderOutcome r = render(OfxRectI{0, 8, kWidth, kHeight});
    ASSERT_EQ(r.status, kOfxStatOK);
    EXPECT_EQ(r.leakedImages, 0u);
    // The host offers four threads, so a count of 2 shows that the area decided and not the limit.
    EXPECT_EQ(kinova::host::suites::multiThreadLastCount(), 2u);
    for (int y : {8, 50, kHeight - 1})
        for (int x : {0, 77, kWidth - 1}) {
            const float* px = r.image.at(x, y);
            // Colour becomes 1 - c without regard to the alpha of 0.5: blue goes from 0.25 to
            // 0.75, and red at x = 77 to about 0.398.
            EXPECT_FLOAT_EQ(px[0], 1.0f - float(x) / kWidth);
            EXPECT_FLOAT_EQ(px[1], 1.0f - float(y) / kHeight);
            EXPECT_FLOAT_EQ(px[2], 0.75f);
            EXPECT_FLOAT_EQ(px[3], 0.5f);
        }
    // Rows outside the render window stay as the host gave them.
    EXPECT_EQ(r.image.at(10, 7)[0], 0.0f);
}

TEST(InvertBundleAbort, StopsTheRowsWhereTheHostSaid)
{
    // With one thread the rows run in order and the plain counter below is not shared between
    // threads.
    Host host(onThreads(1));
    Instance& instance = host.load(INVERT_BUNDLE_BINARY).createInstance(kOfxImageEffectContextFilter);
    instance.setSource(kOfxImageEffectSimpleSourceClipName,
                       ImageBuffer(OfxRectI{0, 0, kWidth, kHeight}, 0, 0, 0.25f, 1));
    int asked = 0;
    instance.setAbortCallback([&] { return ++asked > 10; });  // one question per row: ten rows, then stop
    RenderRequest request;
    request.outputBounds = OfxRectI{0, 0, kWidth, kHeight};
    const RenderOutcome r = instance.render(0, request);
    ASSERT_EQ(r.status, kOfxStatOK);
    EXPECT_FLOAT_EQ(r.image.at(5, 9)[2], 0.75f);
    // Questions 1 to 10 let rows 0 to 9 through and the 11th stops the work before row 10, which
    // keeps its zero. The render still answers kOfxStatOK.
    EXPECT_EQ(r.image.at(5, 10)[2], 0.0f);
}

}  // namespace
