// RunKinovaMetal on emulated devices: what it compiles, allocates and encodes, and how it fails.

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "EmulatedRig.h"
#include "gpu/GpuDevice.h"
#include "gpu/MetalKernel.h"
#include "render/MetalBridge.h"

namespace kinova::gpu {
namespace {

using render::clampedSamples;
using render::kMaxTaps;
using render::RenderSettings;
using render::TapPose;

using test::freshGpu;
using test::Gpu;
using test::HostImage;

// The baseline the other settings build on: first and last pose are equal, so nothing moves
// between them, and one sample is taken. The exact-size buffer test relies on such a frame passing
// its 0.5 input through unchanged.
RenderSettings restingSettings()
{
    RenderSettings s;
    TapPose p;
    p.x = p.y = 0.5;
    p.scale = 1.0;
    p.opacity = 1.0;
    s.firstPose = s.lastPose = p;
    s.samples = 1;
    return s;
}

// Takes the settings by value and returns the copy, so it nests with withRadial and leaves the
// caller's settings alone. Turning the glow on adds four passes and four scratch buffers to a
// frame.
RenderSettings withGlow(RenderSettings s)
{
    s.glow.glow = true;
    s.glow.glowOpacity = 1.0;
    return s;
}

// A non-zero radial amount is enough to switch on the PhysicalFx pass, which adds one pass and one
// scratch buffer.
RenderSettings withRadial(RenderSettings s)
{
    s.physical.radial = 0.3f;
    return s;
}

// The frame size comes from the output image, so the input must be at least as large. The float
// pointers handed over stand for buffer objects, not pixels: elsewhere the address of an
// EmulatedBuffer is cast to the same type.
void render(Gpu& g, HostImage& in, HostImage& out, const RenderSettings& s)
{
    RunKinovaMetal(&g.queue, out.width, out.height, &s, in.in(), out.out());
}

// Returns a std::string so that EXPECT_EQ compares the characters of the name and not an address.
std::string passName(const EmulatedQueue& q, int i) { return q.lastPasses[i].function; }

TEST(MetalPath, CompilesOnTheFirstFrameOfADeviceOnly)
{
    Gpu& a = freshGpu();
    HostImage in(16, 8, 0.5f), out(16, 8);
    render(a, in, out, restingSettings());
    EXPECT_EQ(a.device.compilations, 1u);
    // This frame needs glow kernels the first one did not run, yet the count stays at 1: one
    // compilation has to cover the kernels of both.
    render(a, in, out, withGlow(restingSettings()));
    EXPECT_EQ(a.device.compilations, 1u);
    EXPECT_EQ(a.queue.commits, 2u);

    Gpu& b = freshGpu();  // another device compiles its own
    render(b, in, out, restingSettings());
    EXPECT_EQ(b.device.compilations, 1u);
    EXPECT_EQ(a.device.compilations, 1u);
}

// The passes of one frame and the buffers that link them: input -> main -> physical buffer ->
// physical -> glow full -> glow passes -> output, the stages that are off skipped.
TEST(MetalPath, EncodesOnlyThePassesThatAreOnIntoOneCommandBuffer)
{
    // The expected passes are listed in encoding order. Their number also tells the checks below
    // which stages are on.
    struct Case {
        const char* name;
        RenderSettings settings;
        std::vector<std::string> passes;
    };
    const Case cases[] = {
        {"no post effect", restingSettings(), {"KinovaKernel"}},
        {"radial", withRadial(restingSettings()), {"KinovaKernel", "PhysicalFx"}},
        {"glow", withGlow(restingSettings()), {"KinovaKernel", "GlowExtract", "GlowBlur", "GlowBlur", "GlowComposite"}},
        {"radial and glow",
         withGlow(withRadial(restingSettings())),
         {"KinovaKernel", "PhysicalFx", "GlowExtract", "GlowBlur", "GlowBlur", "GlowComposite"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device and queue for each case, so the single commit and the recorded passes can
        // belong to this case alone.
        Gpu& g = freshGpu();
        HostImage in(40, 10, 0.25f), out(40, 10);
        render(g, in, out, c.settings);
        ASSERT_EQ(g.queue.commits, 1u);
        EXPECT_STREQ(g.queue.lastLabel, "Movara Native");
        // An ASSERT, because the loop below indexes the recorded passes by the expected count and
        // must not go past what was encoded.
        ASSERT_EQ(g.queue.lastPassCount, c.passes.size());
        for (size_t i = 0; i < c.passes.size(); ++i) {
            EXPECT_EQ(passName(g.queue, int(i)), c.passes[i]) << i;
            // One SIMD group per threadgroup, rounded up over the row.
            const EmulatedPass& p = g.queue.lastPasses[i];
            EXPECT_EQ(p.threadsPerThreadgroup[0], 32u);
            EXPECT_EQ(p.threadsPerThreadgroup[1], 1u);
            EXPECT_EQ(p.threadsPerThreadgroup[2], 1u);
            EXPECT_EQ(p.threadgroups[2], 1u);
        }
        const EmulatedPass* pass = g.queue.lastPasses;
        const void* outBuf = &out.buffer;
        EXPECT_EQ(pass[0].buffers[0], &in.buffer);
        // The stages are read off the pass count: 1 is the main pass alone, 2 adds the radial
        // pass, 5 adds the glow, 6 has both. A new case with another count would need these two
        // conditions changed.
        const bool physical = c.passes.size() == 2 || c.passes.size() == 6;
        const bool glow = c.passes.size() >= 5;
        // Slot 8 of the main pass is its destination. From here each pass's input is checked
        // against the output of the pass before it.
        const void* afterMain = pass[0].buffers[8];
        if (!physical && !glow) {
            EXPECT_EQ(afterMain, outBuf);
        }
        if (physical) {
            // With a later stage on, the main pass must write to scratch, since the host's output
            // belongs to the last pass.
            EXPECT_NE(afterMain, outBuf);
            EXPECT_EQ(pass[1].buffers[0], afterMain);
            EXPECT_EQ(pass[1].bytesLength[2], 32u);
            if (!glow) {
                EXPECT_EQ(pass[1].buffers[1], outBuf);
            }
        }
        if (glow) {
            // The glow's first pass is at index 1 after the main pass, or at 2 when the radial
            // pass sits between them.
            const EmulatedPass* gp = pass + (physical ? 2 : 1);
            const void* full = physical ? pass[1].buffers[1] : afterMain;
            EXPECT_NE(full, outBuf);
            EXPECT_EQ(gp[0].buffers[0], full);
            const void* seed = gp[0].buffers[1];
            EXPECT_EQ(gp[1].buffers[0], seed);
            const void* blurH = gp[1].buffers[1];
            EXPECT_EQ(gp[2].buffers[0], blurH);
            const void* blurred = gp[2].buffers[1];
            // The composite reads the full-size image again, after the extract did, so the blur
            // passes in between must leave it intact. It also takes both the unblurred seed and
            // the blurred result.
            EXPECT_EQ(gp[3].buffers[0], full);
            EXPECT_EQ(gp[3].buffers[1], outBuf);
            EXPECT_EQ(gp[3].buffers[3], seed);
            EXPECT_EQ(gp[3].buffers[4], blurred);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(gp[k].bytesLength[2], 112u) << k;
            // The two blur passes run the same kernel and each carries an extra 4-byte value at
            // slot 3.
            EXPECT_EQ(gp[1].bytesLength[3], 4u);
            EXPECT_EQ(gp[2].bytesLength[3], 4u);
        }
        // The main pass's small data, by value.
        const std::pair<int, uint32_t> bytes[] = {{11, 4}, {12, 4}, {13, 384}, {18, 4}, {19, 4}, {20, 960}};
        // The lengths are compared exactly, so a change in the size of any block passed by value
        // shows up here.
        for (const auto& [index, length] : bytes) EXPECT_EQ(pass[0].bytesLength[index], length) << index;
        EXPECT_EQ(pass[0].threadgroups[0], 2u);  // 40 columns in groups of 32
        EXPECT_EQ(pass[0].threadgroups[1], 10u);
        // The guard is the run of floats after the image's last pixel; a kernel writing past the
        // end of the frame would change it.
        EXPECT_TRUE(out.guardIntact());
    }
}

TEST(MetalPath, GlowAtUltraHdReducesByEightTo480x270)
{
    Gpu& g = freshGpu();
    g.device.recordOnly = 1;  // the encoding is the point; no 4K frames need to run
    // Buffers of a 4K frame's length over one pixel's memory: nothing runs to touch the rest.
    HostImage in(1, 1), out(1, 1);
    // At 16 bytes a pixel this claims 132,710,400 bytes, enough to pass the size check. Recording
    // only must already be on at this point: running the kernels would reach far beyond the one
    // pixel that exists.
    const EmulatedBuffer source = emulatedBuffer(in.pixels.data(), 3840ull * 2160 * 16);
    EmulatedBuffer target = emulatedBuffer(out.pixels.data(), 3840ull * 2160 * 16);
    const RenderSettings s = withGlow(restingSettings());
    RunKinovaMetal(&g.queue, 3840, 2160, &s, reinterpret_cast<const float*>(&source),
                   reinterpret_cast<float*>(&target));
    ASSERT_EQ(g.queue.lastPassCount, 5u);
    const EmulatedPass* p = g.queue.lastPasses;
    EXPECT_EQ(p[0].threadgroups[0], 120u);  // 3840 / 32
    EXPECT_EQ(p[0].threadgroups[1], 2160u);
    // Passes 1 to 3 are the extract and the two blurs, which work on the reduced image: 3840 / 8 =
    // 480 columns and 2160 / 8 = 270 rows. The main pass and the composite stay at full size.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(p[i].threadgroups[0], 15u) << i;  // 480 / 32
        EXPECT_EQ(p[i].threadgroups[1], 270u) << i;
    }
    EXPECT_EQ(p[4].threadgroups[0], 120u);
    EXPECT_EQ(p[4].threadgroups[1], 2160u);
    // full 3840 x 2160 and three 480 x 270 images of float4.
    EXPECT_EQ(g.device.buffersMade, 4u);
}

TEST(MetalPath, ScratchIsKeptForFourSizesPerQueueTheOldestDroppedFirst)
{
    Gpu& g = freshGpu();
    const RenderSettings s = withGlow(restingSettings());
    // The widths differ by a single pixel at one height, so sizes must match exactly to share
    // scratch; a near fit does not count.
    const int widths[5] = {8, 9, 10, 11, 12};
    auto renderAt = [&](int w) {
        HostImage in(w, 6, 0.5f), out(w, 6);
        render(g, in, out, s);
        EXPECT_TRUE(out.guardIntact());
    };
    for (int i = 0; i < 4; ++i) renderAt(widths[i]);
    // Glow alone needs four buffers a size, so four sizes make 16. The fifth makes four more, 20
    // in all, while the evicted entry's four are released and the live count stays at 16.
    EXPECT_EQ(g.device.buffersMade, 16u);
    EXPECT_EQ(g.device.buffersLive, 16);
    renderAt(widths[4]);  // the fifth size evicts the first
    EXPECT_EQ(g.device.buffersMade, 20u);
    EXPECT_EQ(g.device.buffersLive, 16);
    // These run in the order they were first made, so width 9 is the oldest entry afterwards
    // whether age counts from creation or from last use.
    for (int i = 1; i < 5; ++i) renderAt(widths[i]);  // still kept
    EXPECT_EQ(g.device.buffersMade, 20u);
    renderAt(widths[0]);  // made again
    EXPECT_EQ(g.device.buffersMade, 24u);
    EXPECT_EQ(g.device.buffersLive, 16);

    // Another queue of the same device has entries of its own.
    EmulatedQueue other = emulatedQueue(&g.device, g.queue.serial + 1000000);
    HostImage in(12, 6, 0.5f), out(12, 6);
    // The first queue already keeps scratch for 12 x 6, so the rise from 24 to 28 shows that the
    // queue is part of the key. Pipelines belong to the device, hence still one compilation.
    RunKinovaMetal(&other, 12, 6, &s, in.in(), out.out());
    EXPECT_EQ(g.device.buffersMade, 28u);
    EXPECT_EQ(g.device.compilations, 1u);
}

TEST(MetalPath, RadialScratchIsOneFrameBufferAndSharesNothingWithTheGlow)
{
    Gpu& g = freshGpu();
    HostImage in(8, 8, 0.5f), out(8, 8);
    render(g, in, out, withRadial(restingSettings()));
    EXPECT_EQ(g.device.buffersMade, 1u);
    // At the same size the radial buffer is reused and only the glow's four are added, 1 + 4 = 5.
    // The glow-only frame after it finds those four and makes none.
    render(g, in, out, withGlow(withRadial(restingSettings())));
    EXPECT_EQ(g.device.buffersMade, 5u);
    render(g, in, out, withGlow(restingSettings()));
    EXPECT_EQ(g.device.buffersMade, 5u);
}

// A frame the host's arguments cannot hold fails before anything is encoded, never reporting success
// over an unwritten output.
TEST(MetalPath, NullArgumentsAndShortBuffersFailTheFrameAndEncodeNothing)
{
    Gpu& g = freshGpu();
    HostImage in(4, 4, 0.5f), out(4, 4, -1.0f);
    // One float short of 4 x 4 x 16 bytes, and a buffer of another device.
    std::vector<float> shortPixels(4 * 4 * 4 - 1, 0.5f);
    // 63 floats are 252 bytes, where the frame needs 256.
    EmulatedBuffer shortBuffer = emulatedBuffer(shortPixels.data(), shortPixels.size() * sizeof(float));
    Gpu& other = freshGpu();
    // Same memory and full length as the valid input, so the device is the one thing that can make
    // it fail.
    EmulatedBuffer foreign = emulatedBuffer(in.pixels.data(), 4 * 4 * 16, &other.device);
    const RenderSettings s = restingSettings();
    // Each row spoils a single argument and keeps the others valid, so a throw can be traced to
    // that argument.
    const struct {
        const char* name;
        void* queue;
        const RenderSettings* settings;
        const float* input;
        float* output;
    } cases[] = {
        {"null queue", nullptr, &s, in.in(), out.out()},
        {"null settings", &g.queue, nullptr, in.in(), out.out()},
        {"null input", &g.queue, &s, nullptr, out.out()},
        {"null output", &g.queue, &s, in.in(), nullptr},
        {"short input", &g.queue, &s, reinterpret_cast<const float*>(&shortBuffer), out.out()},
        {"short output", &g.queue, &s, in.in(), reinterpret_cast<float*>(&shortBuffer)},
        {"input of another device", &g.queue, &s, reinterpret_cast<const float*>(&foreign), out.out()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(RunKinovaMetal(c.queue, 4, 4, c.settings, c.input, c.output), std::invalid_argument);
    }
    EXPECT_EQ(g.queue.commits, 0u);
    // No compilation either: the arguments are checked before any set-up work starts. The -1 the
    // output was filled with must also still be there.
    EXPECT_EQ(g.device.compilations, 0u);
    EXPECT_EQ(out.pixels[0], -1.0f);
    EXPECT_EQ(shortPixels[0], 0.5f);

    // Exactly 4 x 4 x 16 bytes is enough.
    std::vector<float> exact(4 * 4 * 4, -1.0f);
    EmulatedBuffer exactBuffer = emulatedBuffer(exact.data(), exact.size() * sizeof(float));
    EXPECT_NO_THROW(RunKinovaMetal(&g.queue, 4, 4, &s, in.in(), reinterpret_cast<float*>(&exactBuffer)));
    EXPECT_EQ(g.queue.commits, 1u);
    EXPECT_EQ(exact[0], 0.5f);
}

// A queue seen again at the same address and serial but on another device (a host that freed a queue
// and made one on another GPU) gets scratch buffers of its own device: a buffer serves only its device.
TEST(MetalPath, ScratchIsKeptPerDeviceAsWellAsPerQueue)
{
    Gpu& g = freshGpu();
    HostImage in(8, 8, 0.5f), out(8, 8);
    const RenderSettings s = withGlow(withRadial(restingSettings()));
    render(g, in, out, s);
    // One buffer for the radial pass and four for the glow.
    EXPECT_EQ(g.device.buffersMade, 5u);
    Gpu& second = freshGpu();
    // Changing the device in place keeps the queue's address and serial, so a cache keyed on those
    // two alone would hand back buffers of the first device.
    g.queue.device = &second.device;
    render(g, in, out, s);
    EXPECT_EQ(second.device.buffersMade, 5u);
    EXPECT_EQ(g.device.buffersMade, 5u);
}

// Each set-up failure leaves with its message, stores nothing, and the next frame starts over.
TEST(MetalPath, SetUpFailuresReportAndTheNextFrameTriesAgain)
{
    struct Case {
        const char* name;
        // A pointer to member selects which fault counter of the device the case sets.
        int32_t EmulatedDevice::*fault;
        const char* thrown;  // empty for an allocation failure
        const char* logged;
        uint64_t compilations;  // after the retry: a failed set-up stored no pipelines
    };
    // A refused compilation still counts, so its retry makes 2. A refused pipeline comes after a
    // successful compilation that is then not kept, so again 2. When an allocation fails the
    // pipelines are already stored, and the retry compiles nothing: 1.
    const Case cases[] = {
        {"compilation", &EmulatedDevice::failCompilations, "Movara Metal compilation failed",
         "Movara: Metal library failed: program_source:1:1: error:", 2},
        {"pipeline", &EmulatedDevice::failPipelines, "Movara Metal pipeline failed",
         "Movara: Metal pipeline failed: emulated pipeline creation refused", 2},
        {"allocation", &EmulatedDevice::failAllocations, "", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gpu& g = freshGpu();
        // One failure only: the retry below succeeds without the counter being reset.
        g.device.*c.fault = 1;
        HostImage in(8, 8, 0.5f), out(8, 8);
        const RenderSettings s = withGlow(restingSettings());
        ::testing::internal::CaptureStderr();
        std::string what;
        bool badAlloc = false;
        // std::bad_alloc does not derive from std::runtime_error, so each needs its own handler;
        // an exception of another type leaves the test body and fails it.
        try {
            render(g, in, out, s);
        } catch (const std::bad_alloc&) {
            badAlloc = true;
        } catch (const std::runtime_error& e) {
            what = e.what();
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (*c.thrown) {
            EXPECT_EQ(what, c.thrown);
            // rfind from position 0 can match only at the start, which makes this a prefix test;
            // the rest of the log line may vary.
            EXPECT_EQ(err.rfind(c.logged, 0), 0u) << err;
            EXPECT_EQ(err.back(), '\n');
        } else {
            EXPECT_TRUE(badAlloc);
        }
        EXPECT_EQ(g.queue.commits, 0u);
        // A failed frame must not leave scratch buffers behind, even when the failure is in
        // allocating them.
        EXPECT_EQ(g.device.buffersLive, 0);

        EXPECT_NO_THROW(render(g, in, out, s));
        EXPECT_EQ(g.queue.commits, 1u);
        EXPECT_EQ(g.device.compilations, c.compilations);
        EXPECT_EQ(g.device.buffersLive, 4);
    }
}

// Render calls of several instances at once share the caches: each still gets its own frame.
TEST(MetalPath, FramesRenderedAtOnceFromSeveralThreadsAreTheFramesRenderedOneByOne)
{
    Gpu& g = freshGpu(false);
    const RenderSettings s = withGlow(withRadial(restingSettings()));
    // The first and third frames share a size, so two threads can want the same scratch entry at
    // once. The five distinct sizes exceed the four kept per queue, so entries are also evicted
    // while other frames are under way.
    const int sizes[][2] = {{24, 10}, {31, 7}, {24, 10}, {17, 13}, {40, 9}, {12, 12}};
    auto frame = [&](int k) {
        HostImage in(sizes[k][0], sizes[k][1]), out(sizes[k][0], sizes[k][1]);
        // The pattern depends on the frame number, so mixed-up frames of equal size would differ:
        // the first value is 0.00 for frame 0 and 0.02 for frame 2. The guard floats at the end
        // are left out.
        for (size_t i = 0; i + HostImage::kGuard < in.pixels.size(); ++i)
            in.pixels[i] = float((i * 37 + k) % 101) / 100.0f;
        render(g, in, out, s);
        EXPECT_TRUE(out.guardIntact());
        return std::vector<float>(out.pixels.begin(), out.pixels.end() - HostImage::kGuard);
    };
    std::vector<std::vector<float>> alone;
    // The reference frames are made on one thread first, which also builds the pipelines; the
    // threads must then add no compilation.
    for (int k = 0; k < 6; ++k) alone.push_back(frame(k));
    // Sized before the threads start: each writes its own element, and the vector never
    // reallocates under them.
    std::vector<std::vector<float>> together(6);
    std::vector<std::thread> threads;
    for (int k = 0; k < 6; ++k)
        threads.emplace_back([&, k] {
            for (int repeat = 0; repeat < 5; ++repeat) together[k] = frame(k);
        });
    for (std::thread& t : threads) t.join();
    // Exact equality, with no tolerance: the same kernels on the same input must give the same
    // floats whatever runs beside them.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(together[k], alone[k]) << k;
    EXPECT_EQ(g.device.compilations, 1u);
}

TEST(MetalPath, AQueueThatIsNoEmulatedOneIsRefusedOffApplePlatforms)
{
#if defined(__APPLE__)
    GTEST_SKIP() << "Metal serves other queues here";
#else
    // Real, zeroed memory of 128 bytes, not a null pointer, so the call gets past the null check
    // and is refused for what the queue is. That is a runtime_error, unlike the invalid_argument
    // for bad arguments.
    uint64_t notAQueue[16] = {};
    HostImage in(4, 4), out(4, 4);
    const RenderSettings s = restingSettings();
    EXPECT_THROW(RunKinovaMetal(notAQueue, 4, 4, &s, in.in(), out.out()), std::runtime_error);
#endif
}

// The emulated compiler takes exactly the text built in, and reports where other text departs from it.
TEST(EmulatedDevice, CompilesOnlyTheEmbeddedKernelText)
{
    Gpu& g = freshGpu();
    const auto queue = openCommandQueue(&g.queue);
    ASSERT_TRUE(queue);
    std::string error;
    EXPECT_TRUE(queue->device().compile(kernelSource(), error));

    std::string changed = kernelSource();
    const size_t at = changed.find("struct RenderTap");
    ASSERT_NE(at, std::string::npos);
    // The inserted character makes the text depart exactly at this position, which begins a line,
    // so column 1 is expected.
    changed.insert(at, "x");
    EXPECT_FALSE(queue->device().compile(changed, error));
    int line = 1;
    for (size_t i = 0; i < at; ++i) line += changed[i] == '\n';
    EXPECT_EQ(error.rfind("program_source:" + std::to_string(line) + ":1: error:", 0), 0u) << error;
    EXPECT_FALSE(queue->device().compile(kernelSource().substr(1), error));
    EXPECT_EQ(error.rfind("program_source:1:1: error:", 0), 0u) << error;
}

TEST(EmulatedDevice, RefusesToRunAKernelWithAnUnboundArgument)
{
    Gpu& g = freshGpu();
    const auto queue = openCommandQueue(&g.queue);
    std::string error;
    const auto library = queue->device().compile(kernelSource(), error);
    ASSERT_TRUE(library);
    const auto pipeline = library->pipeline("PhysicalFx", error);
    ASSERT_TRUE(pipeline);
    // An unknown kernel name gives an empty pipeline and an error that quotes the name.
    EXPECT_FALSE(library->pipeline("NoSuchKernel", error));
    EXPECT_NE(error.find("NoSuchKernel"), std::string::npos);

    HostImage in(4, 4), out(4, 4);
    const auto commands = queue->commandBuffer();
    {
        const auto e = commands->computeEncoder();
        e->setPipeline(*pipeline);
        e->setBuffer(&in.buffer, 0);
        e->setBuffer(&out.buffer, 1);  // the uniforms at 2 are missing
        // One group of 32 columns covers the 4 columns and four groups cover the rows, so the grid
        // is valid and the unbound slot is the only obstacle.
        e->dispatch(Grid{1, 4, 1}, Grid{32, 1, 1});
        e->end();
    }
    // Only the commit is inside the try: encoding with a slot missing is accepted, and the check
    // happens when the kernel is about to run.
    try {
        commands->commit();
        ADD_FAILURE() << "ran";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("PhysicalFx reads unbound slot 2"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace kinova::gpu
