// The built plug-in rendered through its real entry points by the project's test host.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BundleHost.h"
#include "fx/GlowCPU.h"
#include "fx/PhysicalCPU.h"
#include "host/EmulatedGpu.h"
#include "host/Host.h"
#include "host/Instance.h"
#include "host/Plugin.h"
#include "ofxTimeLine.h"
#include "render/ComposeSettings.h"
#include "render/DiagnosticLog.h"
#include "render/Resampler.h"

namespace kinova::render {
namespace {

using host::Host;
using host::HostOptions;
using host::ImageBuffer;
using host::Instance;

constexpr int W = 64, H = 36;

// r = 1 + x + 1000 y names the pixel; alpha below 1 so that alpha handling shows.
ImageBuffer ramp(OfxRectI bounds)
{
    ImageBuffer img(bounds);
    for (int y = bounds.y1; y < bounds.y2; ++y)
        for (int x = bounds.x1; x < bounds.x2; ++x) {
            float* p = img.at(x, y);
            p[0] = static_cast<float>(1 + (x - bounds.x1) + 1000 * (y - bounds.y1));
            p[1] = static_cast<float>(1 + x - bounds.x1);
            p[2] = static_cast<float>(1 + y - bounds.y1);
            p[3] = 0.75f;
        }
    return img;
}

// A host with a small project, 3 s at 24 fps, and one instance of the effect fed with a ramp.
class BundleRender : public ::testing::Test {
protected:
    void start(HostOptions options = {}, int width = W, int height = H)
    {
        host = test::bundleHost(options, width, height);
        instance = &newInstance();
    }

    Instance& newInstance()
    {
        host::Plugin& plugin = host->plugins().empty() ? host->load(KINOVA_BUNDLE) : *host->plugins().front();
        Instance& i = plugin.createInstance();
        i.setSource("Source", ramp(i.projectBounds()));
        return i;
    }

    void set(const std::string& name, const host::ParamValue& v)
    {
        ASSERT_EQ(instance->setValue(name, v), kOfxStatOK) << name;
    }

    // The block parked at START, one frame width to the right, at full size.
    void parkOneWidthRight()
    {
        set("workflow", 1);
        set("progress", 0.0);
        set("customStart", true);
        set("startPosition", host::ParamValue{double(W), 0.0});
        set("startSize", 100.0);
        set("startAngle", 0.0);
    }

    std::unique_ptr<Host> host;
    Instance* instance = nullptr;
};

void expectImage(const ImageBuffer& a, const ImageBuffer& b, float tolerance = 0.0f)
{
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    int bad = 0;
    for (size_t i = 0; i < a.pixels.size() && bad < 5; ++i)
        if (!(std::fabs(a.pixels[i] - b.pixels[i]) <= tolerance)) {
            ADD_FAILURE() << "float " << i << ": " << a.pixels[i] << " vs " << b.pixels[i];
            ++bad;
        }
}

TEST_F(BundleRender, ABlockAtRestGivesTheSourceAndIsReportedAsIdentity)
{
    start();
    const host::RenderOutcome out = instance->render(70);  // long after the settle
    ASSERT_EQ(out.status, kOfxStatOK);
    expectImage(out.image, ramp(instance->projectBounds()));

    const host::IdentityAnswer id = instance->isIdentity(70);
    EXPECT_TRUE(id.identity);
    EXPECT_EQ(id.clip, "Source");
    EXPECT_EQ(id.time, 70);
    EXPECT_FALSE(instance->isIdentity(5).identity);  // still arriving
}

// The plug-in reads its parameters into the same settings the pure builder makes of those values, and
// renders them as the resampler, the radial pass and the glow do, whether in one band or spread over
// threads, and whether the output's rows follow one another or leave a gap.
TEST_F(BundleRender, RendersWhatTheSettingsOfItsParametersDescribe)
{
    for (const OfxRectI size : {OfxRectI{0, 0, W, H}, OfxRectI{0, 0, 320, 180}})
        for (const bool glow : {false, true})
            for (const int padding : {0, 48}) {
                const int w = size.x2, h = size.y2;
                SCOPED_TRACE(::testing::Message()
                             << w << "x" << h << (glow ? ", glow" : "") << ", padding " << padding);
                start({}, w, h);
                instance->setRowPadding("Output", padding);
                set("glow", glow);
                set("deformation", true);
                set("deformationAmount", 80.0);
                set("amplitude", 150.0);
                set("endAngle", 10.0);
                set("blurSamples", 0);
                set("shutterAngle", 270.0);
                set("edgeMode", 2);
                set("shockEnabled", true);
                set("shockTarget", 1);
                set("radialBlur", true);
                set("physicalReaction", 1);

                creative::Controls controls;
                controls.deformation = true;
                controls.deformationAmount = 80.0;
                controls.amplitude = 150.0;
                controls.endAngle = 10.0;
                FrameControls frame;
                frame.blurSamples = 0;
                frame.shutterAngle = 270.0;
                frame.edgeMode = 2;
                frame.shock.shockEnabled = true;
                frame.shock.shockTarget = 1;
                frame.physical.radialBlur = true;
                frame.physical.physicalReaction = 1;
                frame.glow.glow = glow;
                SamplerSetup setup;
                setup.range = {0.0, 71.0};
                setup.fps = 24.0;
                setup.aspect = double(w) / h;
                setup.projectWidth = w;
                setup.projectHeight = h;

                for (double t : {6.0, 17.0}) {
                    SCOPED_TRACE(t);
                    TapSampler sampler(
                        setup, [&](double) { return controls; }, t);
                    const RenderSettings s = composeRenderSettings(t, false, frame, sampler);
                    ASSERT_EQ(s.samples, 4);
                    EXPECT_TRUE(fx::physicalOn(s.physical));
                    EXPECT_EQ(s.shocks[3].active, t > 16.0 ? 1.0f : 0.0f);  // the impact lands at 0.65 s
                    const ImageBuffer src = ramp(instance->projectBounds());
                    ImageBuffer expected(src.bounds);
                    const fx::ImageView in{src.pixels.data(), 0, 0, w, h, std::ptrdiff_t(w) * 4};
                    const OutputImage out{expected.pixels.data(), 0, 0, w, h, std::ptrdiff_t(w) * 4};
                    resampleWindow(prepareResample(s, w, h), in, out, {0, 0, w, h}, [] { return false; });
                    if (fx::physicalOn(s.physical))
                        fx::physicalCPU(expected.pixels.data(), w, h, s.physical, s.edgeMode, fx::SerialRows());
                    EXPECT_EQ(fx::glowOn(s.glow), glow);
                    fx::glowCPU(expected.pixels.data(), w, h, s.glow, fx::SerialRows());

                    const host::RenderOutcome rendered = instance->render(t);
                    ASSERT_EQ(rendered.status, kOfxStatOK);
                    expectImage(rendered.image, expected);
                }
            }
}

TEST_F(BundleRender, EdgeModesFillWhatTheBlockLeaves)
{
    start();
    parkOneWidthRight();
    const ImageBuffer src = ramp(instance->projectBounds());

    set("edgeMode", 0);
    for (float v : instance->render(10).image.pixels) ASSERT_EQ(v, 0.0f);

    set("edgeMode", 1);  // the left column smears across
    const ImageBuffer extend = instance->render(10).image;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(extend.at(x, y)[0], src.at(0, y)[0]) << x << "," << y;

    set("edgeMode", 2);  // the image mirrored
    const ImageBuffer mirror = instance->render(10).image;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_NEAR(mirror.at(x, y)[0], src.at(W - 1 - x, y)[0], 2e-3) << x << "," << y;
}

TEST_F(BundleRender, OutputsThatAreNotFloatRgbaAreRefused)
{
    start();
    for (const char* depth : {kOfxBitDepthByte, kOfxBitDepthShort}) {
        instance->setClipFormat("Output", depth, kOfxImageComponentRGBA);
        EXPECT_EQ(instance->render(10).status, kOfxStatErrUnsupported) << depth;
    }
    instance->setClipFormat("Output", kOfxBitDepthFloat, kOfxImageComponentRGB);
    EXPECT_EQ(instance->render(10).status, kOfxStatErrUnsupported);
}

TEST_F(BundleRender, AMismatchedSourceIsAnError)
{
    start();
    instance->setClipFormat("Source", kOfxBitDepthByte, kOfxImageComponentRGBA);
    EXPECT_EQ(instance->render(10).status, kOfxStatErrValue);
}

TEST_F(BundleRender, StopMotionHoldsTheSourceFrameWithTheImageScope)
{
    start();
    set("stopMotion", true);
    set("stopFps", 12.0);
    const double held[6] = {0, 0, 2, 2, 4, 4};
    set("stopScope", 1);
    for (int f = 0; f < 6; ++f) {
        const host::FramesNeededAnswer a = instance->framesNeeded(f);
        ASSERT_EQ(a.ranges.at("Source").size(), 1u);
        EXPECT_EQ(a.ranges.at("Source")[0].min, held[f]) << f;
        EXPECT_EQ(a.ranges.at("Source")[0].max, held[f]) << f;
    }
    // A frame at rest answers identity with the held frame.
    const host::IdentityAnswer id = instance->isIdentity(69);
    EXPECT_TRUE(id.identity);
    EXPECT_EQ(id.time, 68);

    set("stopScope", 0);  // the animation steps, the image does not
    EXPECT_EQ(instance->framesNeeded(5).ranges.at("Source")[0].min, 5);
    set("stopScope", 1);
    set("stopMotion", false);
    EXPECT_EQ(instance->framesNeeded(5).ranges.at("Source")[0].min, 5);
}

TEST_F(BundleRender, StoppedAnimationShowsItsHeldFrame)
{
    start();
    set("stopMotion", true);
    set("stopFps", 12.0);
    const ImageBuffer f2 = instance->render(2).image;
    expectImage(instance->render(3).image, f2);
    set("stopMotion", false);
    const ImageBuffer moving = instance->render(3).image;
    double differs = 0;
    for (size_t i = 0; i < moving.pixels.size(); ++i)
        differs = std::max(differs, double(std::fabs(moving.pixels[i] - f2.pixels[i])));
    EXPECT_GT(differs, 1.0);
}

using Settings = std::vector<std::pair<std::string, host::ParamValue>>;

// Every effect on: the shock, the radial and chromatic passes and the glow over twelve taps.
const Settings kEffects = {
    {"blurSamples", 2}, {"shockEnabled", true}, {"radialBlur", true}, {"chromaticAberration", true}, {"glow", true}};

HostOptions quietHost(unsigned threads)
{
    HostOptions options;
    options.echoMessages = false;
    options.threads = threads;
    return options;
}

// An instance of the effect in a width x height project of `host`, fed with the ramp, with each group of
// settings applied in turn.
Instance& effectIn(Host& host, int width, int height, std::initializer_list<Settings> settings)
{
    host::Project project;
    project.width = project.extentX = width;
    project.height = project.extentY = height;
    host.setProject(project);
    host::Plugin& plugin = host.plugins().empty() ? host.load(KINOVA_BUNDLE) : *host.plugins().front();
    Instance& i = plugin.createInstance();
    i.setSource("Source", ramp(i.projectBounds()));
    for (const Settings& group : settings)
        for (const auto& [name, value] : group) EXPECT_EQ(i.setValue(name, value), kOfxStatOK) << name;
    return i;
}

// A jelly material spreads the render settings over the host's threads, and the resampler and every
// post effect run on them; a host with one thread gets the same frames.
TEST(BundleRenderHost, HostThreadsChangeNothing)
{
    auto frames = [](unsigned threads) {
        Host host(quietHost(threads));
        Instance& i =
            effectIn(host, 160, 90,
                     {kEffects,
                      {{"material", 4}, {"deformation", true}, {"deformationAmount", 90.0}, {"gelContinuous", true}}});
        std::vector<ImageBuffer> out;
        for (double t : {5.0, 12.0, 40.0}) {
            host::RenderOutcome r = i.render(t);
            EXPECT_EQ(r.status, kOfxStatOK);
            out.push_back(std::move(r.image));
        }
        return out;
    };
    const std::vector<ImageBuffer> one = frames(1), many = frames(0);
    ASSERT_EQ(one.size(), many.size());
    for (size_t k = 0; k < one.size(); ++k) expectImage(many[k], one[k]);
}

// Threads belong to the host: a frame with every effect on, rendered by a host with one thread, leaves
// no thread of the plug-in's own behind (the host's pool holds one).
TEST(BundleRenderHost, StartsNoThreadsOfItsOwn)
{
    const auto threadCount = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
        return -1;
    };
    if (threadCount() < 0) GTEST_SKIP() << "no thread count for this process";
    Host host(quietHost(1));
    Instance& i = effectIn(host, 160, 90, {kEffects});
    const int before = threadCount();
    for (double t : {5.0, 12.0}) ASSERT_EQ(i.render(t).status, kOfxStatOK);
    EXPECT_LE(threadCount(), before + 1);
}

// Two instances rendering at the same time, each on its own thread of the host's caller, give the frames
// each gives alone: they share no frame storage and no per-call state.
TEST(BundleRenderHost, InstancesRenderingAtOnceGiveTheirOwnFrames)
{
    Host host(quietHost(0));
    Instance* instances[2] = {&effectIn(host, 320, 180, {kEffects, {{"material", 4}, {"deformation", true}}}),
                              &effectIn(host, 320, 180, {kEffects, {{"material", 2}, {"deformation", true}}})};
    const std::vector<double> times = {4.0, 9.0, 13.0, 20.0};
    std::vector<ImageBuffer> alone[2], together[2];
    for (int k = 0; k < 2; ++k)
        for (double t : times) alone[k].push_back(instances[k]->render(t).image);
    std::thread other([&] {
        for (double t : times) together[1].push_back(instances[1]->render(t).image);
    });
    for (double t : times) together[0].push_back(instances[0]->render(t).image);
    other.join();
    for (int k = 0; k < 2; ++k)
        for (size_t f = 0; f < times.size(); ++f) {
            SCOPED_TRACE(::testing::Message() << "instance " << k << ", frame " << times[f]);
            expectImage(together[k][f], alone[k][f]);
        }
}

TEST(BundleRenderHost, WithoutTemporalAccessTheSourceIsNotHeld)
{
    HostOptions options;
    options.echoMessages = false;
    options.temporalClipAccess = false;
    Host host(options);
    host::Project project;
    project.width = project.extentX = W;
    project.height = project.extentY = H;
    host.setProject(project);
    Instance& i = host.load(KINOVA_BUNDLE).createInstance();
    i.setSource("Source", ramp(i.projectBounds()));
    ASSERT_EQ(i.setValue("stopMotion", true), kOfxStatOK);
    ASSERT_EQ(i.setValue("stopScope", 1), kOfxStatOK);
    const host::IdentityAnswer id = i.isIdentity(71);
    EXPECT_TRUE(id.identity);
    EXPECT_EQ(id.time, 71);
}

TEST_F(BundleRender, AbortLeavesTheRowsNotYetRenderedAsDelivered)
{
    start();  // 64 x 36 pixels is a single band
    int asked = 0;
    instance->setAbortCallback([&] { return ++asked > 10; });
    host::RenderRequest request;
    request.fill[0] = request.fill[1] = request.fill[2] = request.fill[3] = -7.0f;
    const host::RenderOutcome out = instance->render(70, request);
    EXPECT_EQ(out.status, kOfxStatOK);
    const ImageBuffer src = ramp(instance->projectBounds());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(out.image.at(x, y)[0], y < 10 ? src.at(x, y)[0] : -7.0f) << x << "," << y;
}

TEST_F(BundleRender, TheMetalPathRefusesASourceOfAnotherSize)
{
    HostOptions options;
    options.metal = true;
    start(options);
    ASSERT_TRUE(host->plugins().front()->supportsMetal());
    instance->setSource("Source", ramp(OfxRectI{0, 0, W / 2, H}));
    const host::RenderOutcome out = instance->render(10);
    EXPECT_TRUE(out.metalEnabled);
    EXPECT_EQ(out.status, kOfxStatErrValue);
}

// The kernels read tight rows: a host padding either image's rows gets an error, not a skewed frame.
TEST_F(BundleRender, TheMetalPathRefusesPaddedRows)
{
    HostOptions options;
    options.metal = true;
    for (const char* clip : {"Output", "Source"}) {
        SCOPED_TRACE(clip);
        start(options);
        ASSERT_EQ(instance->render(10).status, kOfxStatOK);
        instance->setRowPadding(clip, 16);
        EXPECT_EQ(instance->render(10).status, kOfxStatErrValue);
    }
}

// Whether the plug-in's log is absent or a plain file of ours: the plug-in drops its lines into any other.
bool logIsOurs()
{
#if defined(_WIN32)
    std::error_code ec;
    const std::filesystem::file_type type = std::filesystem::symlink_status(diagnosticLogPath(), ec).type();
    return type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::regular;
#else
    struct stat st;
    return ::lstat(kDiagnosticLogPath, &st) != 0 || (S_ISREG(st.st_mode) && st.st_uid == ::geteuid());
#endif
}

// The log's size now: where the lines written from here on start.
std::streamoff logSize()
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(diagnosticLogPath(), ec);
    return ec ? 0 : static_cast<std::streamoff>(size);
}

// Lines of the plug-in's log written after `offset` that contain `text`.
int logLinesSince(std::streamoff offset, const std::string& text)
{
    std::ifstream in(diagnosticLogPath());
    in.seekg(offset);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

TEST_F(BundleRender, EachInstanceLogsItsFirstRender)
{
    if (!logIsOurs())
        GTEST_SKIP() << diagnosticLogPath() << " belongs to someone else: the plug-in rightly drops its lines";
    const std::streamoff before = logSize();

    // A frame width of this process's own, so lines from other test processes (this test run in
    // another checkout at the same time included) do not count.
    const int width = 137 + static_cast<int>(::getpid() % 97);
    start({}, width, 23);
    const std::string line = "V3 3.2.5 render: Metal=0 size=" + std::to_string(width) + "x23";
    ASSERT_EQ(instance->render(10).status, kOfxStatOK);
    ASSERT_EQ(instance->render(11).status, kOfxStatOK);
    EXPECT_EQ(logLinesSince(before, line), 1);
    Instance& second = newInstance();
    ASSERT_EQ(second.render(10).status, kOfxStatOK);
    EXPECT_EQ(logLinesSince(before, line), 2);
}

TEST_F(BundleRender, AFailedStageIsLoggedWithItsMessage)
{
    if (!logIsOurs())
        GTEST_SKIP() << diagnosticLogPath() << " belongs to someone else: the plug-in rightly drops its lines";
    HostOptions options;
    options.metal = true;
    start(options, 41, 29);
    // A device the plug-in has not compiled for yet, whose compiler fails once.
    gpu::EmulatedDevice& device = host::emulatedGpu().device;
    device.serial += 1000;
    device.failCompilations = 1;
    const std::streamoff before = logSize();
    EXPECT_EQ(instance->render(10).status, kOfxStatFailed);
    // The three lines in order; other test processes may write theirs in between.
    std::ifstream in(diagnosticLogPath());
    in.seekg(before);
    const char* expected[] = {"V3 3.2.5 render: Metal=1 size=41x29", "processor", "Movara Metal compilation failed"};
    std::size_t found = 0;
    std::string all;
    for (std::string line; std::getline(in, line);) {
        all += line + "\n";
        if (found < 3 && line == expected[found]) ++found;
    }
    EXPECT_EQ(found, 3u) << all;
    // Nothing was kept of the failed set-up: the next frame compiles again and renders.
    const uint64_t compilations = device.compilations;
    EXPECT_EQ(instance->render(10).status, kOfxStatOK);
    EXPECT_EQ(device.compilations, compilations + 1);
}

// Parameter sets that between them drive every stage of a frame.
struct Look {
    const char* name;
    std::function<void(Instance&)> apply;
};

const Look kLooks[] = {
    {"defaults", [](Instance&) {}},
    {"12-tap blur",
     [](Instance& i) {
         i.setValue("motionBlur", true);
         i.setValue("blurSamples", 2);
         i.setValue("shutterAngle", 360.0);
     }},
    {"shock", [](Instance& i) { i.setValue("shockEnabled", true); }},
    {"glow", [](Instance& i) { i.setValue("glow", true); }},
    {"radial and chromatic",
     [](Instance& i) {
         i.setValue("radialBlur", true);
         i.setValue("chromaticAberration", true);
     }},
    {"stop motion",
     [](Instance& i) {
         i.setValue("stopMotion", true);
         i.setValue("stopFps", 8.0);
         i.setValue("stopScope", 1);
     }},
    {"gel",
     [](Instance& i) {
         i.setValue("material", 4);
         i.setValue("deformation", true);
     }},
    {"entry and exit, mirrored edges",
     [](Instance& i) {
         i.setValue("usage", 3);
         i.setValue("edgeMode", 2);
     }},
    {"curved path", [](Instance& i) { i.setValue("pathEnabled", true); }},
    {"manual progress keys",
     [](Instance& i) {
         i.setValue("workflow", 1);
         i.setKey("progress", 0, 0.0);
         i.setKey("progress", 40, 100.0);
     }},
};

constexpr double kFrames[] = {0, 1, 5, 11, 17, 30, 48};

class BundleRenderVariants : public BundleRender {
public:
    // The frames of one look as a host with these options renders them.
    std::vector<ImageBuffer> frames(HostOptions options, const Look& look, bool otherFootage = false)
    {
        start(options);
        if (otherFootage) {
            // 30 fps footage two thirds of the project's size in a 24 fps project.
            const OfxRectI project = instance->projectBounds();
            instance->setSource("Source", ramp(OfxRectI{0, 0, project.x2 * 2 / 3, project.y2 * 2 / 3}));
            instance->clip("Source")->props().setDouble(kOfxImageEffectPropFrameRate, 30);
        }
        look.apply(*instance);
        std::vector<ImageBuffer> out;
        for (double t : kFrames) {
            const host::RenderOutcome r = instance->render(t);
            EXPECT_EQ(r.status, kOfxStatOK) << "frame " << t;
            out.push_back(r.image);
        }
        return out;
    }
};

// Hosts with a parallel renderer render on extra copies of the instance, whose frame rate, project
// size and duration read 0 while the clips still report theirs.
TEST_F(BundleRenderVariants, RenderCopiesWithoutEffectPropertiesGiveTheSameFrames)
{
    HostOptions copies;
    copies.renderOnCopies = true;
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        const std::vector<ImageBuffer> normal = frames({}, look);
        const std::vector<ImageBuffer> copied = frames(copies, look);
        ASSERT_EQ(copied.size(), normal.size());
        for (std::size_t f = 0; f < normal.size(); ++f) {
            SCOPED_TRACE(::testing::Message() << "frame " << kFrames[f]);
            expectImage(copied[f], normal[f]);
        }
    }
}

// The copies read no effect-level property and the clips report the footage, not the project: what
// the instance read from the host must still lay the frames out. A copy is made on a render thread,
// where a host may deadlock on a value write: the host here refuses it and the frame fails.
TEST_F(BundleRenderVariants, RenderCopiesOfFootageUnlikeTheProjectGiveTheSameFrames)
{
    HostOptions copies;
    copies.renderOnCopies = true;
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        const std::vector<ImageBuffer> normal = frames({}, look, true);
        const std::vector<ImageBuffer> copied = frames(copies, look, true);
        ASSERT_EQ(copied.size(), normal.size());
        for (std::size_t f = 0; f < normal.size(); ++f) {
            SCOPED_TRACE(::testing::Message() << "frame " << kFrames[f]);
            expectImage(copied[f], normal[f]);
        }
        EXPECT_TRUE(host->diagnostics().notes().empty()) << host->diagnostics().notes().front();
    }
}

TEST_F(BundleRenderVariants, FailingKeyQueriesRenderAsParametersWithoutKeys)
{
    HostOptions failing;
    failing.failKeyQueries = true;
    for (const Look& look : kLooks) {
        if (std::string(look.name) == "manual progress keys") continue;  // its keys are the point
        SCOPED_TRACE(look.name);
        const std::vector<ImageBuffer> normal = frames({}, look);
        const std::vector<ImageBuffer> failed = frames(failing, look);
        ASSERT_EQ(failed.size(), normal.size());
        for (std::size_t f = 0; f < normal.size(); ++f) {
            SCOPED_TRACE(::testing::Message() << "frame " << kFrames[f]);
            expectImage(failed[f], normal[f]);
        }
    }
    // The identity answer reads the same settings.
    start(failing);
    EXPECT_TRUE(instance->isIdentity(70).identity);
    EXPECT_FALSE(instance->isIdentity(5).identity);
}

// An instance whose effect-level properties read 0 says once which stand-ins it used. Its project
// has a width and frame rate of this process's own, so lines from other test processes (this test
// run elsewhere at the same time included) do not count.
class StandInLog : public BundleRender {
protected:
    void SetUp() override
    {
        if (!logIsOurs())
            GTEST_SKIP() << diagnosticLogPath() << " belongs to someone else: the plug-in rightly drops its lines";
        before = logSize();
        start({}, width, 31);
        host::Project project = host->project();
        project.frameRate = fps;
        host->setProject(project);
    }
    // The effect's frame rate and project size read 0 from now on.
    void withoutEffectProperties()
    {
        instance->props().setDouble(kOfxImageEffectPropFrameRate, 0);
        instance->props().setDoubles(kOfxImageEffectPropProjectSize, {0, 0});
    }
    // Each line once since the test began: the frame rate's and the project size's stand-in, named
    // by what precedes the value.
    void expectLoggedOnce(const std::string& rateSource, const std::string& sizeSource) const
    {
        std::ostringstream rate, size;
        rate << "effect frame rate 0: using " << rateSource << fps;
        size << "effect project size 0x0: using " << sizeSource << width << "x31";
        EXPECT_EQ(logLinesSince(before, rate.str()), 1) << rate.str();
        EXPECT_EQ(logLinesSince(before, size.str()), 1) << size.str();
    }

    const int width = 40 + static_cast<int>(::getpid() % 97);
    const double fps = 17.0 + static_cast<double>(::getpid() % 997) / 1000.0;
    std::streamoff before = 0;
};

TEST_F(StandInLog, EffectPropertiesThatReadZeroAreReplacedAndLoggedOnce)
{
    std::vector<ImageBuffer> normal;
    for (double t : {6.0, 20.0}) normal.push_back(instance->render(t).image);

    // What the host gave before stands in: a later reading of 0 is a host leaving it out.
    withoutEffectProperties();
    instance->props().setDouble(kOfxImageEffectInstancePropEffectDuration, 0);
    for (int pass = 0; pass < 2; ++pass) {
        const double times[] = {6.0, 20.0};
        for (int i = 0; i < 2; ++i) {
            const host::RenderOutcome r = instance->render(times[i]);
            ASSERT_EQ(r.status, kOfxStatOK);
            expectImage(r.image, normal[i]);
        }
        EXPECT_TRUE(instance->isIdentity(70).identity);
    }
    expectLoggedOnce("the last one the host gave, ", "the last one the host gave, ");
}

// Nothing was read from the host before, so the clips stand in.
TEST_F(StandInLog, WithoutEffectPropertiesTheOutputClipStandsIn)
{
    withoutEffectProperties();
    ASSERT_EQ(instance->render(6).status, kOfxStatOK);
    expectLoggedOnce("the Output clip's ", "the Output region of definition ");
}

TEST_F(BundleRenderVariants, AHostWithoutTimeLineLaysTheAnimationOnTheClip)
{
    // The time line bounds equal the clip's range, so both hosts lay the animation out alike.
    HostOptions noTimeLine;
    noTimeLine.withheldSuites = {kOfxTimeLineSuite};
    const std::vector<ImageBuffer> normal = frames({}, kLooks[0]);
    const std::vector<ImageBuffer> without = frames(noTimeLine, kLooks[0]);
    ASSERT_EQ(without.size(), normal.size());
    for (std::size_t f = 0; f < normal.size(); ++f) {
        SCOPED_TRACE(::testing::Message() << "frame " << kFrames[f]);
        expectImage(without[f], normal[f]);
    }
}

// The panel's summaries come from the same stand-ins as the frames.
TEST_F(BundleRender, SummariesOfAnInstanceWhoseEffectPropertiesReadZeroAreTheNormalOnes)
{
    std::string normal[2];
    for (int zero = 0; zero < 2; ++zero) {
        start();
        if (zero) {
            instance->props().setDouble(kOfxImageEffectPropFrameRate, 0);
            instance->props().setDoubles(kOfxImageEffectPropProjectSize, {0, 0});
            instance->props().setDouble(kOfxImageEffectInstancePropEffectDuration, 0);
        }
        set("customStart", true);
        set("startPosition", host::ParamValue{20.0, -10.0});
        set("arrival", 1.2);
        const std::string timing = instance->value("timingSummary").toString();
        const std::string departure = instance->value("departureSummary").toString();
        if (!zero) {
            normal[0] = timing;
            normal[1] = departure;
        } else {
            EXPECT_EQ(timing, normal[0]);
            EXPECT_EQ(departure, normal[1]);
        }
    }
}

TEST_F(BundleRender, OutputIsDeclaredFrameVarying)
{
    start();
    const host::ClipPreferencesAnswer prefs = instance->clipPreferences();
    ASSERT_EQ(prefs.status, kOfxStatOK);
    EXPECT_TRUE(prefs.frameVarying);
    // What the flag promises: a still source gives different frames over the animation.
    EXPECT_NE(instance->render(2).image.pixels, instance->render(8).image.pixels);
}

}  // namespace
}  // namespace kinova::render
