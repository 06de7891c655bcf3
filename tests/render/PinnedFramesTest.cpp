// Frames of the built bundle against frames pinned on x86-64 (its wide-register lanes with fused
// multiply-adds): every other processor (ARM and Apple silicon, x86-64 without AVX2) renders through the
// four-lane forms, whose last bits differ, and must stay within the fast paths' bounds of them.
//
// To pin the frames again: KINOVA_PIN_FRAMES=1 ctest -R PinnedFrames (on x86-64 with AVX2 and FMA).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "BundleHost.h"
#include "host/Host.h"
#include "host/Instance.h"
#include "host/Plugin.h"

namespace kinova::render {
namespace {

constexpr int W = 96, H = 54;

// The fast paths stay within 1e-6 of the exact warp displacement and 4e-6 of the exact glow powers
// (relative). Through the resampler a source coordinate off by 1e-6 of the frame (1e-4 of a pixel here)
// moves a value by that much times the card's steepest step, up to 2 per pixel: 2e-4. Values are of
// order 1.
constexpr float kMaxDifference = 2.5e-4f;

struct Case {
    const char* file;
    double frame;
    std::vector<std::pair<std::string, host::ParamValue>> settings;
};

const Case kCases[] = {
    // Flying in: twelve motion-blur taps over the card's edges.
    {"flying-in.f32", 6.0, {{"blurSamples", 2}}},
    // Just after landing: the shockwave, the radial blur and chromatic aberration, and the glow.
    {"impact.f32",
     17.0,
     {{"blurSamples", 2},
      {"shockEnabled", true},
      {"shockTarget", 1},
      {"shockForce", 200.0},
      {"shockWave", 200.0},
      {"radialBlur", true},
      {"chromaticAberration", true},
      {"physicalReaction", 1},
      {"glow", true},
      {"glowMode", 1},
      {"glowTint", true},
      {"glowRed", 0.4},
      {"glowBlue", 1.6}}},
};

std::string fixture(const char* file) { return std::string(KINOVA_PINNED_FRAMES) + "/" + file; }

TEST(PinnedFrames, EveryProcessorRendersTheFramesPinnedOnX86WithinTheFastPathsBounds)
{
    const bool pin = std::getenv("KINOVA_PIN_FRAMES") != nullptr;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        auto host = test::bundleHost(W, H);
        host::Instance& i = host->load(KINOVA_BUNDLE).createInstance();
        i.setSource("Source", test::sourceCard(i.projectBounds()));
        for (const auto& [name, value] : c.settings) ASSERT_EQ(i.setValue(name, value), kOfxStatOK) << name;
        const host::RenderOutcome r = i.render(c.frame);
        ASSERT_EQ(r.status, kOfxStatOK);
        const auto& got = r.image.pixels;
        ASSERT_EQ(got.size(), static_cast<size_t>(W) * H * 4);

        if (pin) {
            std::ofstream out(fixture(c.file), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(got.data()),
                      static_cast<std::streamsize>(got.size() * sizeof(float)));
            ASSERT_TRUE(out.good());
            continue;
        }
        // Little-endian float32, as every processor the plug-in runs on stores them.
        std::ifstream in(fixture(c.file), std::ios::binary);
        ASSERT_TRUE(in.good()) << fixture(c.file);
        std::vector<float> pinned(got.size());
        in.read(reinterpret_cast<char*>(pinned.data()), static_cast<std::streamsize>(pinned.size() * sizeof(float)));
        ASSERT_EQ(in.gcount(), static_cast<std::streamsize>(pinned.size() * sizeof(float)));

        float most = 0.0f;
        double sum = 0.0;
        for (size_t k = 0; k < got.size(); ++k) {
            const float d = std::fabs(got[k] - pinned[k]);
            if (!(d <= most)) most = d;  // a NaN on either side counts as the largest
            sum += std::fabs(pinned[k]);
        }
        EXPECT_GT(sum, 0.0) << "an empty frame would prove nothing";
        EXPECT_LE(most, kMaxDifference);
        std::printf("%s: largest difference from the pinned frame %.3g\n", c.file, double(most));
    }
}

}  // namespace
}  // namespace kinova::render
