// The image processor: threads per window, bands of rows, and the choice between CPU and GPU.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "TestNames.h"
#include "TestPlugin.h"
#include "host/Image.h"
#include "host/suites/Suites.h"
#include "ofxsProcessing.H"

using testplugin::PluginFixture;
using testplugin::script;

namespace {

// Builds a test name from the window's edges. gtest accepts only letters, digits and underscores
// in such names, and a window at -50 brings minus signs, so the text goes through testName first.
std::string windowName(const OfxRectI& w)
{
    return kinova::testing::testName(std::to_string(w.x1) + "_" + std::to_string(w.y1) + "_" + std::to_string(w.x2) +
                                     "_" + std::to_string(w.y2));
}

struct ThreadCase {
    OfxRectI window;
    unsigned int cpus;
    unsigned int threads;
};

class ThreadCount : public ::testing::TestWithParam<ThreadCase> {};

// The count is the number of full 4096-pixel blocks in the window, at least one and at most the
// number of CPUs.
TEST_P(ThreadCount, FollowsTheAreaRule)
{
    EXPECT_EQ(OFX::imageProcessorThreadCount(GetParam().window, GetParam().cpus), GetParam().threads);
}

// The pairs sit on the edges of the rule. 64 x 127 is 8128 pixels, short of the 8192 two threads
// need, while 64 x 128 reaches it. 8192 x 3 would give 6 threads by area but gives 3 with the
// width capped at 4096. 4096 x 5 earns 5 and is held to the 4 CPUs.
INSTANTIATE_TEST_SUITE_P(Windows, ThreadCount,
                         ::testing::Values(ThreadCase{{0, 0, 1920, 1080}, 8, 8},  // large: every CPU
                                           ThreadCase{{0, 0, 64, 64}, 8, 1},      // 4096 pixels: one thread
                                           ThreadCase{{0, 0, 64, 127}, 8, 1},     // just below two threads' worth
                                           ThreadCase{{0, 0, 64, 128}, 8, 2},
                                           ThreadCase{{0, 0, 8192, 3}, 16, 3},   // wide rows count as 4096 columns
                                           ThreadCase{{10, 10, 10, 500}, 8, 1},  // empty: still one
                                           ThreadCase{{0, 0, 100, 100}, 1, 1},
                                           ThreadCase{{-50, -50, 50, 50}, 16, 2},  // negative origin
                                           ThreadCase{{0, 0, 4096, 5}, 4, 4}),
                         [](const ::testing::TestParamInfo<ThreadCase>& info) {
                             return windowName(info.param.window) + "_cpus" + std::to_string(info.param.cpus);
                         });

struct BandCase {
    OfxRectI window;
    unsigned int threads;
    std::vector<std::pair<int, int>> rows;  // per thread; (0, 0) for a thread with nothing to do
};

class Bands : public ::testing::TestWithParam<BandCase> {};

// The run length is the row count divided by the threads, rounded up. Ten rows on 4 threads make
// runs of 3, 3, 3 and 1; on 6 threads the run is 2, so five threads cover everything and the sixth
// gets no band.
TEST_P(Bands, SplitRowsInCeilingSizedRuns)
{
    const BandCase& c = GetParam();
    // Guards the indexing of rows below against a case with too few entries.
    ASSERT_EQ(c.rows.size(), c.threads);
    for (unsigned int t = 0; t < c.threads; ++t) {
        OfxRectI band{0, 0, 0, 0};
        const bool has = OFX::imageProcessorBand(c.window, t, c.threads, band);
        if (c.rows[t].first == c.rows[t].second) {
            EXPECT_FALSE(has) << "thread " << t;
            continue;
        }
        ASSERT_TRUE(has) << "thread " << t;
        EXPECT_EQ(band.y1, c.rows[t].first) << "thread " << t;
        EXPECT_EQ(band.y2, c.rows[t].second) << "thread " << t;
        // Only rows are split; each band keeps the full width of the window.
        EXPECT_EQ(band.x1, c.window.x1);
        EXPECT_EQ(band.x2, c.window.x2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Bands,
    ::testing::Values(BandCase{{0, 0, 5, 10}, 4, {{0, 3}, {3, 6}, {6, 9}, {9, 10}}},
                      BandCase{{0, 0, 5, 12}, 4, {{0, 3}, {3, 6}, {6, 9}, {9, 12}}},
                      BandCase{{0, 0, 5, 10}, 6, {{0, 2}, {2, 4}, {4, 6}, {6, 8}, {8, 10}, {0, 0}}},
                      BandCase{{0, 20, 5, 28}, 3, {{20, 23}, {23, 26}, {26, 28}}},
                      BandCase{{0, 0, 5, 2}, 4, {{0, 1}, {1, 2}, {0, 0}, {0, 0}}}, BandCase{{0, 0, 5, 7}, 1, {{0, 7}}}),
    [](const ::testing::TestParamInfo<BandCase>& info) {
        // The thread count is needed in the name: the window 0, 0, 5, 10 appears with both 4 and 6
        // threads, and gtest requires unique names.
        return windowName(info.param.window) + "_threads" + std::to_string(info.param.threads);
    });

// Counts how often each row was processed and which path ran.
class Recorder : public OFX::ImageProcessor {
public:
    using OFX::ImageProcessor::ImageProcessor;
    // Called from several threads at once, so the counters are changed under the mutex. The
    // requested exception is thrown before the lock is taken.
    void multiThreadProcessImages(OfxRectI window) override
    {
        if (throwOnBands) throw std::runtime_error("band failed");
        std::lock_guard<std::mutex> lock(mutex);
        for (int y = window.y1; y < window.y2; ++y) ++rows[y];
        ++bands;
    }
    // Metal and CUDA are overridden but OpenCL is not; the unsupported-API test depends on that
    // gap.
    void processImagesMetal() override { path = "metal"; }
    void processImagesCUDA() override { path = "cuda"; }
    std::mutex mutex;
    // Ordered by row, so the first and last entries are the lowest and highest rows processed.
    std::map<int, int> rows;
    int bands = 0;
    bool throwOnBands = false;
    std::string path = "cpu";
};

// Each case runs inside a render action of a 256 x 96 output, where the host hands out images.
class Processing : public PluginFixture {
protected:
    using Body = std::function<void(OFX::ImageEffect&, OFX::Image&)>;

    // Loads with the host's thread count, then renders once running body over the output image.
    void renderRunning(unsigned threads, Body body)
    {
        // Has to be set before the plugin loads. The output of 256 x 96 is worth 6 threads by the
        // area rule, so for a full window the host's count is the limit.
        options.threads = threads;
        script().describeInContext = [](OFX::ImageEffectDescriptor& d, OFX::ContextEnum) {
            d.defineClip(kOfxImageEffectOutputClipName);
        };
        // Captures by reference, which holds because the render below runs before this function
        // returns.
        script().render = [&](OFX::ImageEffect& effect, const OFX::RenderArguments&) {
            std::unique_ptr<OFX::Image> image(effect.fetchClip(kOfxImageEffectOutputClipName)->fetchImage(0.0));
            ASSERT_NE(image, nullptr);
            body(effect, *image);
            // The image is destroyed before counting, so imagesAfter shows whether destruction
            // gave it back to the host.
            image.reset();
            imagesAfter = kinova::host::images::countOf(e);
        };
        loadAndDescribe();
        e = instance();
        ASSERT_NE(e, nullptr);
        kinova::host::RenderRequest request;
        request.outputBounds = OfxRectI{0, 0, 256, 96};
        ASSERT_EQ(e->render(0, request).status, kOfxStatOK);
    }

    kinova::host::Instance* e = nullptr;
    std::size_t imagesAfter = 0;
};

// The window of 190 x 85 is 16150 pixels, worth 3 threads, which is also the host's count. Rows 5
// to 89 must each be seen once, since y2 is exclusive.
TEST_F(Processing, EveryRowOfTheWindowOnceOnTheHostThreads)
{
    renderRunning(3, [](OFX::ImageEffect& effect, OFX::Image& image) {
        Recorder r(effect);
        r.setDstImg(&image);
        r.setRenderWindow(OfxRectI{10, 5, 200, 90});
        r.process();
        EXPECT_EQ(r.path, "cpu");
        EXPECT_EQ(kinova::host::suites::multiThreadLastCount(), 3u);
        EXPECT_EQ(r.bands, 3);
        ASSERT_EQ(r.rows.size(), 85u);
        for (const auto& row : r.rows) EXPECT_EQ(row.second, 1) << "row " << row.first;
        EXPECT_EQ(r.rows.begin()->first, 5);
        EXPECT_EQ(r.rows.rbegin()->first, 89);
    });
}

// Three windows stick out by one pixel, on the left, right and top edges, and the fourth is empty.
// Such a window is rejected as a whole and not clipped, so no band runs.
TEST_F(Processing, WindowOutsideTheDestinationDoesNothing)
{
    renderRunning(4, [](OFX::ImageEffect& effect, OFX::Image& image) {
        for (OfxRectI window :
             {OfxRectI{-1, 0, 10, 10}, OfxRectI{0, 0, 257, 10}, OfxRectI{0, 90, 10, 97}, OfxRectI{5, 5, 5, 50}}) {
            Recorder r(effect);
            r.setDstImg(&image);
            r.setRenderWindow(window);
            r.process();
            EXPECT_EQ(r.bands, 0);
        }
        // Without a destination image there is nothing to check the window against, and process
        // returns without calling a band.
        Recorder none(effect);
        none.setRenderWindow(OfxRectI{0, 0, 10, 10});
        none.process();
        EXPECT_EQ(none.bands, 0);
    });
}

TEST_F(Processing, EnabledGpuApiTakesTheWholeFrame)
{
    struct Case {
        bool openCL, cuda, metal;
        const char* path;
    };
    renderRunning(4, [](OFX::ImageEffect& effect, OFX::Image& image) {
        // With CUDA and Metal both enabled, CUDA is chosen. With nothing enabled the work goes to
        // the CPU bands.
        for (const Case& c :
             {Case{false, false, true, "metal"}, Case{false, true, true, "cuda"}, Case{false, false, false, "cpu"}}) {
            OFX::RenderArguments args;
            args.isEnabledOpenCLRender = c.openCL;
            args.isEnabledCudaRender = c.cuda;
            args.isEnabledMetalRender = c.metal;
            Recorder r(effect);
            r.setDstImg(&image);
            r.setRenderWindow(OfxRectI{0, 0, 256, 96});
            r.setGPURenderArgs(args);
            r.process();
            EXPECT_EQ(r.path, c.path);
            // A GPU path handles the frame in one call, so bands may be counted only when the CPU
            // ran.
            EXPECT_EQ(r.bands > 0, std::string(c.path) == "cpu");
        }
    });
}

TEST_F(Processing, AnEnabledApiWithoutItsVariantFailsAsUnsupported)
{
    renderRunning(4, [](OFX::ImageEffect& effect, OFX::Image& image) {
        OFX::RenderArguments args;
        // Recorder has no OpenCL variant, so the base class reports the API as unsupported and
        // does not fall back to the CPU.
        args.isEnabledOpenCLRender = true;
        Recorder r(effect);
        r.setDstImg(&image);
        r.setRenderWindow(OfxRectI{0, 0, 256, 96});
        r.setGPURenderArgs(args);
        try {
            r.process();
            ADD_FAILURE() << "no exception";
        } catch (const OFX::Exception::Suite& e) {
            EXPECT_EQ(e.status(), kOfxStatErrUnsupported);
        }
    });
}

// The exception starts inside a band and must reach the caller of process with its type intact, so
// std::runtime_error is expected and not a suite error.
TEST_F(Processing, AnExceptionOnABandThreadComesBackToTheCaller)
{
    renderRunning(4, [](OFX::ImageEffect& effect, OFX::Image& image) {
        Recorder r(effect);
        r.throwOnBands = true;
        r.setDstImg(&image);
        r.setRenderWindow(OfxRectI{0, 0, 256, 96});
        EXPECT_THROW(r.process(), std::runtime_error);
    });
}

TEST_F(Processing, ImagesAddressPixelsFromTheirBoundsAndReleaseThemselves)
{
    std::size_t imagesHeld = 0;
    renderRunning(4, [&](OFX::ImageEffect&, OFX::Image& image) {
        EXPECT_EQ(image.getPixelDepth(), OFX::eBitDepthFloat);
        EXPECT_EQ(image.getPixelComponents(), OFX::ePixelComponentRGBA);
        // Four float components take 16 bytes per pixel, so a row of 256 pixels is 4096 bytes.
        EXPECT_EQ(image.getRowBytes(), 256 * 16);
        char* base = static_cast<char*>(image.getPixelData());
        EXPECT_EQ(image.getPixelAddress(0, 0), base);
        // Two rows and three pixels in: 2 * 4096 + 3 * 16 = 8240 bytes from the base.
        EXPECT_EQ(image.getPixelAddress(3, 2), base + 2 * 256 * 16 + 3 * 16);
        // Columns run from 0 to 255, so 256 is the first one outside and yields null, as does row
        // -1.
        EXPECT_EQ(image.getPixelAddress(256, 0), nullptr);
        EXPECT_EQ(image.getPixelAddress(0, -1), nullptr);
        // Taken while the body still holds the image, so the host counts one here. The count in
        // imagesAfter is taken after its destruction.
        imagesHeld = kinova::host::images::countOf(e);
    });
    EXPECT_EQ(imagesHeld, 1u);
    EXPECT_EQ(imagesAfter, 0u);  // the image object's destruction released it
}

}  // namespace
