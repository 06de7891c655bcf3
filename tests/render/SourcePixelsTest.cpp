// Source pictures with pixels that are not numbers, or numbers too large to add up: a well-behaved
// effect gives a frame the host can show. A source pixel with a NaN or an infinity in any channel is
// read as transparent, so such a frame is, bit for bit, the frame of the same source with those pixels
// transparent; huge finite values give a finite frame.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BundleHost.h"
#include "host/Host.h"
#include "host/Instance.h"
#include "host/Plugin.h"

namespace kinova::render {
namespace {

using host::Host;
using host::ImageBuffer;
using host::Instance;
using host::ParamValue;

constexpr int W = 64, H = 36;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Settings {
    const char* name;
    std::vector<std::pair<const char*, ParamValue>> values;
};

// The plain entrance; motion blur with the shock, the radial passes and the glow; all of them with a
// jelly and mirrored edges.
const Settings kSettings[] = {
    {"defaults", {}},
    {"blur, shock, radial, glow",
     {{"motionBlur", true}, {"shockEnabled", true}, {"radialBlur", true}, {"chromaticAberration", true}, {"glow", true}}},
    {"everything",
     {{"material", 4},
      {"deformation", true},
      {"gelContinuous", true},
      {"motionBlur", true},
      {"blurSamples", 2},
      {"shutterAngle", 360.0},
      {"shockEnabled", true},
      {"radialBlur", true},
      {"chromaticAberration", true},
      {"physicalReaction", 2},
      {"glow", true},
      {"glowTint", true},
      {"glowProcessA", true},
      {"edgeMode", 2}}},
};

struct Fault {
    const char* name;
    float value[4];        // the pixel's channels
    bool everyCardPixel;   // all of the card's pixels, else a few scattered ones
    bool transparentTwin;  // not finite: the frame equals that of the source with these pixels transparent
};

const Fault kFaults[] = {
    {"NaN red", {kNaN, 0.5f, 0.25f, 1.0f}, false, true},
    {"NaN alpha", {1.0f, 0.5f, 0.25f, kNaN}, false, true},
    {"+inf green", {1.0f, kInf, 0.25f, 1.0f}, false, true},
    {"-inf blue", {1.0f, 0.5f, -kInf, 1.0f}, false, true},
    {"NaN on transparency", {0.0f, 0.0f, 0.0f, kNaN}, false, true},
    {"every card pixel +inf", {kInf, kInf, kInf, kInf}, true, true},
    {"float max", {FLT_MAX, FLT_MAX, FLT_MAX, 1.0f}, true, false},
    {"float lowest", {-FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX}, true, false},
    {"huge scattered", {3e38f, -3e38f, 3e38f, 3e38f}, false, false},
};

// Scattered pixels, inside and at the edges of the card (which spans the middle fifths) and outside it.
const std::pair<int, int> kScattered[] = {{32, 18}, {33, 18}, {14, 8}, {50, 27}, {40, 20}, {2, 2}, {63, 35}, {0, 35}};

ImageBuffer withFault(const ImageBuffer& card, const Fault& f, bool transparent)
{
    ImageBuffer img = card;
    const auto set = [&](int x, int y) {
        float* p = img.at(x, y);
        for (int c = 0; c < 4; ++c) p[c] = transparent ? 0.0f : f.value[c];
    };
    if (f.everyCardPixel) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (card.at(x, y)[3] != 0.0f) set(x, y);
    } else {
        for (const auto& [x, y] : kScattered) set(x, y);
    }
    return img;
}

bool sameBits(const ImageBuffer& a, const ImageBuffer& b)
{
    return a.pixels.size() == b.pixels.size() &&
           std::memcmp(a.pixels.data(), b.pixels.data(), a.pixels.size() * sizeof(float)) == 0;
}

int nonFinite(const ImageBuffer& image)
{
    int n = 0;
    for (float v : image.pixels) n += !std::isfinite(v);
    return n;
}

TEST(SourcePixels, NonFiniteSourcePixelsReadAsTransparentAndHugeOnesGiveAFiniteFrame)
{
    for (const Settings& settings : kSettings) {
        const std::unique_ptr<Host> host = test::bundleHost(W, H);
        Instance& instance = host->load(KINOVA_BUNDLE).createInstance();
        for (const auto& [name, value] : settings.values) ASSERT_EQ(instance.setValue(name, value), kOfxStatOK) << name;
        const ImageBuffer card = test::sourceCard(instance.projectBounds());
        for (const Fault& fault : kFaults) {
            // Before the entrance ends, at the impact, in the waves and at rest.
            for (double t : {5.0, 16.0, 30.0, 60.0}) {
                SCOPED_TRACE(std::string(settings.name) + ", " + fault.name + ", frame " + std::to_string(t));
                instance.setSource("Source", withFault(card, fault, false));
                const host::RenderOutcome faulty = instance.render(t);
                ASSERT_EQ(faulty.status, kOfxStatOK);
                EXPECT_EQ(nonFinite(faulty.image), 0);
                if (!fault.transparentTwin) continue;
                instance.setSource("Source", withFault(card, fault, true));
                const host::RenderOutcome twin = instance.render(t);
                ASSERT_EQ(twin.status, kOfxStatOK);
                EXPECT_TRUE(sameBits(faulty.image, twin.image));
            }
        }
    }
}

}  // namespace
}  // namespace kinova::render
