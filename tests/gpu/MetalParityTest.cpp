// The real plug-in rendered by the test host twice, on the CPU and through the emulated Metal path:
// a table of settings must give the same frames to float rounding.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/EmulatedGpu.h"
#include "host/Host.h"
#include "host/Instance.h"
#include "host/Plugin.h"
#include "host/images/BuiltinLogo.h"

namespace kinova::gpu {
namespace {

using host::ImageBuffer;
using host::ParamValue;
using Settings = std::vector<std::pair<std::string, ParamValue>>;

struct Case {
    const char* name;
    int width;
    int height;
    Settings settings;
    std::vector<double> frames = {6.0, 17.0};  // flying in, and just after landing (waves from 0.65 s)
};

// Float rounding: the CPU resamples in double and the kernels in float, so a source coordinate may
// differ by about 1e-7 of the width, 2e-4 of a pixel at 1920 wide, which across an edge going from 0
// to 1 in one pixel is that much in value; the CPU glow raises to its powers through a vectorised
// exp2/log2. On values of order 1 the two agree to this.
constexpr float kMaxDifference = 2.5e-4f;

const Settings shock0 = {{"shockEnabled", true}, {"shockTarget", 0}, {"shockForce", 200.0}, {"shockWave", 200.0}};
const Settings shock1 = {{"shockEnabled", true}, {"shockTarget", 1}, {"shockForce", 200.0}, {"shockWave", 200.0}};

Settings join(Settings a, const Settings& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Settings glowWith(int mode, int composite, bool tint, int tintMode)
{
    return {{"glow", true},         {"glowMode", mode},         {"glowComposite", composite},
            {"glowTint", tint},     {"glowTintMode", tintMode}, {"glowRed", 0.4},
            {"glowGreen", 0.9},     {"glowBlue", 1.6},          {"glowGain", 1.3},
            {"glowSaturation", 0.7}};
}

const Case kCases[] = {
    {"default preset", 1001, 563, {}},
    {"one tap", 1001, 563, {{"motionBlur", false}}},
    {"eight taps extend", 1001, 563, {{"blurSamples", 1}, {"edgeMode", 1}, {"endAngle", 12.0}}},
    {"twelve taps mirror", 1001, 563, {{"blurSamples", 2}, {"edgeMode", 2}, {"amplitude", 180.0}}},
    {"gel material", 1001, 563, {{"material", 4}, {"deformation", true}, {"deformationAmount", 90.0}}},
    {"rubber material", 1001, 563, {{"material", 3}, {"deformation", true}, {"anticipation", true}}},
    {"preset 5", 1001, 563, {{"preset", 5}}},
    {"preset 11", 1001, 563, {{"preset", 11}, {"edgeMode", 2}}},
    {"shock in output space", 1001, 563, join({{"blurSamples", 2}}, shock0)},
    {"shock in source space", 1001, 563, join({{"blurSamples", 1}, {"edgeMode", 1}}, shock1)},
    {"radial and chromatic",
     1001,
     563,
     {{"radialBlur", true}, {"chromaticAberration", true}, {"physicalReaction", 1}, {"edgeMode", 0}}},
    {"radial mirror", 1001, 563, {{"radialBlur", true}, {"physicalReaction", 2}, {"edgeMode", 2}}},
    {"glow screen", 1001, 563, glowWith(0, 0, false, 0)},
    {"glow add, tint multiply", 1001, 563, glowWith(1, 1, true, 0)},
    {"glow maximum, tint luminance", 1001, 563, glowWith(2, 2, true, 1)},
    {"glow alone on alpha",
     1001,
     563,
     {{"glow", true}, {"glowOnly", true}, {"glowChannel", 4}, {"glowProcessA", true}, {"glowRadius", 0.0}}},
    {"full frame default", 1920, 1080, {}, {17.0, 50.0}},  // 50: the settle
    {"full frame everything",
     1920,
     1080,
     join(join({{"blurSamples", 2}, {"radialBlur", true}, {"chromaticAberration", true}, {"physicalReaction", 1}},
               shock1),
          glowWith(1, 0, true, 0)),
     {17.0}},
    {"full frame impact",
     1920,
     1080,
     join({{"preset", 16}, {"radialBlur", true}, {"chromaticAberration", true}, {"physicalReaction", 2}, {"glow", true}},
          shock0),
     {10.0}},
};

// The case's frames from one kind of host, its project sized for the case.
std::vector<ImageBuffer> renderCase(const Case& c, bool metal)
{
    host::HostOptions options;
    options.echoMessages = false;
    options.metal = metal;
    host::Host h(options);
    host::Project project;
    project.width = project.extentX = c.width;
    project.height = project.extentY = c.height;
    h.setProject(project);
    host::Instance& i = h.load(KINOVA_BUNDLE).createInstance();
    i.setSource("Source", host::builtinLogo(c.width, c.height));
    for (const auto& [name, value] : c.settings) EXPECT_EQ(i.setValue(name, value), kOfxStatOK) << name;
    std::vector<ImageBuffer> frames;
    for (const double t : c.frames) {
        host::RenderOutcome r = i.render(t);
        EXPECT_EQ(r.status, kOfxStatOK) << "at " << t;
        EXPECT_EQ(r.metalEnabled, metal);
        frames.push_back(std::move(r.image));
    }
    return frames;
}

class MetalParity : public ::testing::TestWithParam<Case> {};

TEST_P(MetalParity, TheEmulatedMetalPathRendersWhatTheCpuPathRenders)
{
    const Case& c = GetParam();
    const std::vector<ImageBuffer> cpu = renderCase(c, false);
    const uint64_t commitsBefore = host::emulatedGpu().queue.commits;
    const std::vector<ImageBuffer> metal = renderCase(c, true);
    ASSERT_EQ(cpu.size(), metal.size());
    // Each frame was one command buffer: the frames are the emulated device's.
    EXPECT_EQ(host::emulatedGpu().queue.commits - commitsBefore, cpu.size());

    // The case runs the stages it names: the last frame's command buffer has their passes.
    bool glow = false, physical = false;
    for (const auto& [name, value] : c.settings) {
        glow = glow || name == "glow";
        physical = physical || name == "radialBlur" || name == "chromaticAberration";
    }
    EXPECT_EQ(host::emulatedGpu().queue.lastPassCount, 1u + (physical ? 1u : 0u) + (glow ? 4u : 0u));

    float worst = 0.0f;
    for (size_t k = 0; k < cpu.size(); ++k) {
        const ImageBuffer& a = cpu[k];
        const ImageBuffer& b = metal[k];
        ASSERT_EQ(a.pixels.size(), b.pixels.size());
        float most = 0.0f;
        double sum = 0.0;
        for (size_t i = 0; i < a.pixels.size(); ++i) {
            const float d = std::fabs(a.pixels[i] - b.pixels[i]);
            if (!(d <= most)) most = d;  // a NaN on either side counts as the largest
            sum += a.pixels[i];
        }
        EXPECT_GT(sum, 0.0) << "an empty frame would prove nothing";
        EXPECT_LE(most, kMaxDifference) << "at " << c.frames[k];
        worst = std::max(worst, most);
    }
    std::printf("%s, %dx%d: largest difference %.3g\n", c.name, c.width, c.height, double(worst));
    RecordProperty("largestDifference", std::to_string(worst));
}

INSTANTIATE_TEST_SUITE_P(Settings, MetalParity, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// Through Metal the post effects run on the GPU alone: the CPU versions on top would glow twice.
TEST(MetalPostEffects, WithMetalTheGlowRunsOnTheGpuOnly)
{
    host::HostOptions options;
    options.echoMessages = false;
    options.metal = true;
    host::Host h(options);
    host::Project project;
    project.width = project.extentX = 320;
    project.height = project.extentY = 180;
    h.setProject(project);
    host::Instance& i = h.load(KINOVA_BUNDLE).createInstance();
    i.setSource("Source", host::builtinLogo(320, 180));
    ASSERT_EQ(i.setValue("glow", true), kOfxStatOK);
    ASSERT_EQ(i.setValue("radialBlur", true), kOfxStatOK);
    ASSERT_EQ(i.setValue("physicalReaction", 1), kOfxStatOK);
    const host::RenderOutcome r = i.render(6);
    ASSERT_EQ(r.status, kOfxStatOK);
    const EmulatedQueue& q = host::emulatedGpu().queue;
    EXPECT_EQ(q.lastPassCount, 6u);
    EXPECT_STREQ(q.lastPasses[q.lastPassCount - 1].function, "GlowComposite");
}

}  // namespace
}  // namespace kinova::gpu
