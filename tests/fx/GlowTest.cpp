/*
 * Checks the stages of the CPU glow one by one and then as a whole, mostly against values worked
 * out by hand. The controls in a Glow and the frame size become GlowUniforms; from these
 * glowExtract makes a reduced seed, glowBlur spreads it along rows and then columns, and
 * glowComposite lays the resulting halo over the frame. glowCPU runs the whole chain in place.
 * Small uniform or few-pixel frames keep the expected numbers simple. Tolerances allow for
 * rounding, while bitwise comparisons are used where a frame must stay untouched or threads must
 * not matter.
 */
#include "fx/GlowCPU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "GlowFields.h"
#include "TestImages.h"
#include "fx/GlowMath.h"
#include "fx/GlowStages.h"
#include "fx/GlowUniforms.h"

namespace kinova::fx {
namespace {

using testing::noiseImage;
using testing::pixelAt;
using testing::uniformImage;

// Default controls with the glow switched on; a test then changes only what it is about.
Glow on()
{
    Glow g;
    g.glow = true;
    return g;
}

// The factor is the long side over 512, rounded up: 1920 / 512 = 3.75 gives 4. Reduced sides round
// up too, so 513 halves to 257. Sigma follows the reduced size: 0.1 * 0.54 * 270 = 14.58, and its
// blur radius is ceil(3 * 14.58) = 44.
TEST(Glow, SizesReduceTheLongSideToAtMost512)
{
    struct Case {
        int width, height;
        double radius;
        int factor, smallWidth, smallHeight;
        float sigma;
        int blurRadius;
    } cases[] = {
        {1920, 1080, 0.54, 4, 480, 270, 14.58f, 44},
        {3840, 2160, 0.54, 8, 480, 270, 14.58f, 44},
        {640, 360, 0.54, 2, 320, 180, 9.72f, 30},
        {512, 300, 1.0, 1, 512, 300, 30.0f, 90},
        {513, 10, 1.0, 2, 257, 5, 0.5f, 2},
        {1, 1, 0.54, 1, 1, 1, 0.054f, 1},
        {1920, 1080, 0.0, 4, 480, 270, 0.0f, 1},         // sigma raised to 0.01, radius 1
        {1920, 1080, 100.0, 4, 480, 270, 2700.0f, 128},  // the radius is capped
    };
    for (const Case& c : cases) {
        // Packs both sides into one number for the failure message: 1920 x 1080 reads 19201080.
        SCOPED_TRACE(c.width * 10000 + c.height);
        const GlowSizes s = glowSizes(c.width, c.height, c.radius);
        EXPECT_EQ(s.factor, c.factor);
        EXPECT_EQ(s.smallWidth, c.smallWidth);
        EXPECT_EQ(s.smallHeight, c.smallHeight);
        // Sigma is the one float result, so it is compared with a few units of rounding allowed;
        // the sizes must match exactly.
        EXPECT_FLOAT_EQ(s.sigma, c.sigma);
        EXPECT_EQ(glowBlurRadius(s.sigma), c.blurRadius);
    }
    EXPECT_EQ(glowBlurSigma(0.0f), 0.01f);
    // A NaN sigma must behave like the smallest one and still give a usable radius of 1.
    EXPECT_EQ(glowBlurRadius(std::nanf("")), 1);
}

// The caller allocates this many floats for the seed, the half-blurred and the blurred image, four
// floats per pixel: 3 * 480 * 270 * 4 = 1555200 for a 1920 x 1080 frame. The blur radius plays no
// part in it.
TEST(Glow, ScratchHoldsTheThreeReducedImages)
{
    EXPECT_EQ(glowScratchFloats(1920, 1080), 3u * 480 * 270 * 4);
    EXPECT_EQ(glowScratchFloats(3840, 2160), 3u * 480 * 270 * 4);
    EXPECT_EQ(glowScratchFloats(640, 360), 3u * 320 * 180 * 4);
    EXPECT_EQ(glowScratchFloats(1, 1), 3u * 4);
    // A side of zero or less must give 0, since a negative product turned into an unsigned count
    // would be enormous.
    EXPECT_EQ(glowScratchFloats(0, 1080), 0u);
    EXPECT_EQ(glowScratchFloats(1920, -1), 0u);
}

// Each glow control changed alone, to a value of its catalogue row unlike the default, reaches the
// one uniform the kernels read it from (the radius through the blur's sigma), and nothing else.
TEST(Glow, UniformsCarryTheControls)
{
    struct Carried {
        // Must equal the id in glowFields(), because the test finds the row by this text.
        const char* id;
        std::size_t offset;  // the uniform it lands in; kNone for the on switch, which the uniforms do not hold
    };
    // One past the last byte of the uniforms, so it matches no word offset: for the on switch the
    // loop below then requires every word to be unchanged.
    constexpr std::size_t kNone = sizeof(GlowUniforms);
    const Carried carried[] = {
        {"glow", kNone},
        {"glowOnly", offsetof(GlowUniforms, only)},
        {"glowTint", offsetof(GlowUniforms, tint)},
        {"glowProcessA", offsetof(GlowUniforms, processAlpha)},
        {"glowChannel", offsetof(GlowUniforms, channel)},
        {"glowMode", offsetof(GlowUniforms, glowMode)},
        {"glowComposite", offsetof(GlowUniforms, compositeMode)},
        {"glowTintMode", offsetof(GlowUniforms, tintMode)},
        {"glowLow", offsetof(GlowUniforms, low)},
        {"glowHigh", offsetof(GlowUniforms, high)},
        {"glowExposure", offsetof(GlowUniforms, exposure)},
        {"glowRadius", offsetof(GlowUniforms, sigma)},
        {"glowSoftness", offsetof(GlowUniforms, softness)},
        {"glowSaturation", offsetof(GlowUniforms, saturation)},
        {"glowRed", offsetof(GlowUniforms, red)},
        {"glowGreen", offsetof(GlowUniforms, green)},
        {"glowBlue", offsetof(GlowUniforms, blue)},
        {"glowGain", offsetof(GlowUniforms, gain)},
        {"glowOpacity", offsetof(GlowUniforms, opacity)},
        {"glowProcessR", offsetof(GlowUniforms, processRed)},
        {"glowProcessG", offsetof(GlowUniforms, processGreen)},
        {"glowProcessB", offsetof(GlowUniforms, processBlue)},
    };
    // Views the uniforms as 32-bit words, so that a change in any of them is seen without naming
    // it. This relies on each uniform being four bytes wide.
    const auto words = [](const GlowUniforms& u) {
        std::array<uint32_t, sizeof(GlowUniforms) / 4> w;
        std::memcpy(w.data(), &u, sizeof u);
        return w;
    };
    const auto before = words(glowUniforms(1920, 1080, Glow{}));
    // A control added to glowFields() without a row in the table above stops the test here.
    ASSERT_EQ(std::size(carried), kinova::testing::glowFields().size());
    for (const auto& field : kinova::testing::glowFields()) {
        SCOPED_TRACE(field.id);
        const kinova::creative::Parameter& row = kinova::testing::catalogueRow(field.id);
        // The row's far end, or its near end where the default sits at the far one.
        const double value = row.maximum != row.defaultValue ? row.maximum : row.minimum;
        // A fresh Glow for each control, so that changes do not add up from one round to the next.
        Glow g;
        field.set(g, value);
        const auto after = words(glowUniforms(1920, 1080, g));
        const Carried* c = std::find_if(std::begin(carried), std::end(carried),
                                        [&](const Carried& k) { return std::string(k.id) == field.id; });
        ASSERT_NE(c, std::end(carried));
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (i * 4 == c->offset) continue;
            EXPECT_EQ(after[i], before[i]) << "uniform word " << i << " changed";
        }
        if (c->offset == kNone) continue;
        const std::size_t word = c->offset / 4;
        // Guards the value check below: if the chosen value left the word as it was, the control
        // would not have been shown to reach it.
        ASSERT_NE(after[word], before[word]);
        // Sigma is the radius scaled by the reduced size, so it cannot be compared with the
        // control's value; that it changed is enough.
        if (c->offset == offsetof(GlowUniforms, sigma)) continue;  // the radius in reduced pixels
        // Integer uniforms carry choices and switches; float ones values and switches as 0 or 1.
        const bool integer = c->offset < offsetof(GlowUniforms, low);
        // The same word is read both ways, and its offset decides which reading counts: words
        // before low are integers, the rest floats. Moving an integer uniform behind low would
        // break this split.
        float asFloat;
        int32_t asInt;
        std::memcpy(&asFloat, &after[word], 4);
        std::memcpy(&asInt, &after[word], 4);
        if (integer)
            EXPECT_EQ(asInt, static_cast<int32_t>(value));
        else
            EXPECT_EQ(asFloat, static_cast<float>(value));
    }
}

// All the calls work on the same image and one comparison follows at the end, so a change made by
// any of them is caught. The cases are glow off, opacity zero and negative, a width of zero, and a
// null frame.
TEST(Glow, OffOrTransparentLeavesTheFrameBitIdentical)
{
    const int w = 50, h = 40;
    const std::vector<float> original = noiseImage(w, h);
    std::vector<float> img = original;
    glowCPU(img.data(), w, h, Glow{}, SerialRows());
    Glow g = on();
    g.glowOpacity = 0.0;
    glowCPU(img.data(), w, h, g, SerialRows());
    g.glowOpacity = -1.0;
    glowCPU(img.data(), w, h, g, SerialRows());
    glowCPU(img.data(), 0, h, on(), SerialRows());
    glowCPU(nullptr, w, h, on(), SerialRows());
    EXPECT_EQ(std::memcmp(img.data(), original.data(), img.size() * sizeof(float)), 0);
}

// Sigma 0 is raised to 0.01, where the neighbours' weights underflow to 0 and the centre's is
// exactly 1. Both passes therefore copy the seed, and the comparison can demand equal bits.
TEST(Glow, RadiusZeroLeavesTheSeedUnchanged)
{
    const int w = 37, h = 23;
    Glow g = on();
    g.glowRadius = 0.0;
    const GlowUniforms u = glowUniforms(w, h, g);
    const std::vector<float> seed = noiseImage(u.smallWidth, u.smallHeight, 5u);
    std::vector<float> blurH(seed.size()), blurred(seed.size());
    glowBlur(seed.data(), blurH.data(), u, false, SerialRows());
    glowBlur(blurH.data(), blurred.data(), u, true, SerialRows());
    EXPECT_EQ(std::memcmp(seed.data(), blurred.data(), seed.size() * sizeof(float)), 0);
}

TEST(Glow, BlurFadesTowardTheBorder)
{
    Glow g = on();
    g.glowRadius = 1.0;  // sigma 2 on a 20 x 20 frame
    const GlowUniforms u = glowUniforms(20, 20, g);
    const std::vector<float> seed = uniformImage(20, 20, 1.0f, 1.0f, 1.0f, 1.0f);
    std::vector<float> blurred(seed.size());
    // The horizontal pass alone, so the row that is read below makes no difference.
    glowBlur(seed.data(), blurred.data(), u, false, SerialRows());
    // Sigma 2 gives a radius of 6. Column 10 reads columns 4 to 16, which all exist, so the
    // weights add up to the full total.
    EXPECT_NEAR(pixelAt(blurred, 20, 10, 3)[0], 1.0f, 1e-6);
    // The first column misses the weights of its six left neighbours: just over half remains.
    EXPECT_NEAR(pixelAt(blurred, 20, 0, 3)[0], 0.5 + 0.5 * 0.19947114 / 1.0, 0.02);
    // The weights depend on the square of the distance, so the left and right borders must fade
    // alike.
    EXPECT_EQ(pixelAt(blurred, 20, 0, 3)[0], pixelAt(blurred, 20, 19, 3)[0]);
}

// Extract on frames of at most 512 pixels: one seed pixel per frame pixel.
std::vector<float> extract(const std::vector<float>& frame, int w, int h, const Glow& g)
{
    const GlowUniforms u = glowUniforms(w, h, g);
    // Sized by the reduced image, not the frame: a 1030-wide frame passed in gives a shorter seed
    // row.
    std::vector<float> seed(static_cast<size_t>(u.smallWidth) * u.smallHeight * 4);
    glowExtract(frame.data(), seed.data(), u, SerialRows());
    return seed;
}

TEST(Glow, ExtractUnpremultipliesSelectsSoftlyAndCompressesByThePower)
{
    Glow g = on();
    // Extract raises to 1 / 2, which is why the expected colours below are square roots.
    g.glowSoftness = 2.0;
    g.glowLow = 0.2;
    g.glowHigh = 0.6;
    // Premultiplied grey 0.5 at alpha 0.5, grey 0.4 fully opaque (halfway: smoothstep 0.5), black.
    const std::vector<float> frame = {0.25f, 0.25f, 0.25f, 0.5f, 0.4f, 0.4f, 0.4f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    const std::vector<float> seed = extract(frame, 3, 1, g);
    // The level is 0.25 / 0.5 = 0.5, the position on the ramp 0.3 / 0.4 = 0.75, and 0.75 * 0.75 *
    // (3 - 2 * 0.75) = 0.84375. Multiplied by the alpha of 0.5, the seed alpha is 0.421875.
    const float m0 = 0.5625f * (3.0f - 1.5f);  // smoothstep((0.5 - 0.2) / 0.4)
    EXPECT_NEAR(seed[0], std::sqrt(0.5f) * 0.5f * m0, 1e-6);
    EXPECT_NEAR(seed[3], 0.5f * m0, 1e-6);
    EXPECT_NEAR(seed[4], std::sqrt(0.4f) * 0.5f, 1e-6);
    EXPECT_NEAR(seed[7], 0.5f, 1e-6);
    // Black lies below the low threshold, so its selection is exactly 0 and no tolerance is
    // needed, although the pixel is opaque.
    EXPECT_EQ(seed[8], 0.0f);
    EXPECT_EQ(seed[11], 0.0f);
    // A block averages its pixels: a 1030-wide frame reduces by 3.
    const std::vector<float> wide = uniformImage(1030, 3, 0.2f, 0.2f, 0.2f, 1.0f);
    const std::vector<float> reduced = extract(wide, 1030, 3, g);
    EXPECT_EQ(reduced[1], 0.0f);  // below the low threshold
    g.glowLow = 0.0;
    // With low at 0 the level sits at 0.2 / 0.6, a third of the ramp, where smoothstep gives about
    // 0.259. Every pixel in the block is the same, so the average equals a single pixel's value.
    EXPECT_NEAR(extract(wide, 1030, 3, g)[1], std::sqrt(0.2f) * smoothstepf(0.2f / 0.6f), 1e-6);
}

TEST(Glow, EqualThresholdsMakeAHardStep)
{
    Glow g = on();
    // The ramp's width falls back to 1e-6. A level of 0.50001 lies 1e-5 above the threshold, ten
    // widths up, and is clamped to 1; 0.5 itself gives 0, so the step selects only levels above
    // the threshold.
    g.glowLow = g.glowHigh = 0.5;
    const std::vector<float> frame = {0.499f,   0.499f,   0.499f,   1.0f, 0.5f, 0.5f, 0.5f, 1.0f,
                                      0.50001f, 0.50001f, 0.50001f, 1.0f, 0.9f, 0.9f, 0.9f, 1.0f};
    const std::vector<float> seed = extract(frame, 4, 1, g);
    EXPECT_EQ(seed[3], 0.0f);
    EXPECT_EQ(seed[7], 0.0f);
    EXPECT_EQ(seed[11], 1.0f);
    EXPECT_EQ(seed[15], 1.0f);
}

TEST(Glow, AlphaChannelSelectsByOpacity)
{
    // A white and a black opaque pixel on transparency.
    const std::vector<float> frame = {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    Glow g = on();
    g.glowLow = 0.2;
    g.glowHigh = 0.8;
    g.glowChannel = 4;
    // By alpha both opaque pixels have level 1, above high, and are fully selected whatever their
    // colour. The same frame by luminance below drops the black one.
    const std::vector<float> byAlpha = extract(frame, 3, 1, g);
    EXPECT_EQ(byAlpha[3], 1.0f);
    EXPECT_EQ(byAlpha[7], 1.0f);
    EXPECT_EQ(byAlpha[11], 0.0f);
    g.glowChannel = 0;
    const std::vector<float> byLuminance = extract(frame, 3, 1, g);
    EXPECT_EQ(byLuminance[3], 1.0f);
    EXPECT_EQ(byLuminance[7], 0.0f);
    g.glowChannel = 2;  // green of a pure red pixel selects nothing
    EXPECT_EQ(extract({1.0f, 0.0f, 0.0f, 1.0f}, 1, 1, g)[3], 0.0f);
}

// An opaque grey 0.5 frame: away from the borders seed and blur are the uniform compressed grey, so
// the halo is blend(0.125, 0.375) x 1.55 and the result is blend(0.5, halo).
struct CompositeCase {
    const char* name;
    // The mode numbers used here are 0 for screen, 1 for add and 2 for maximum, both for the core
    // with the blur and for the halo with the image.
    int glowMode, composite;
    bool tint, processG, only, processA;
    double opacity;
    float r, g, b, a;
};

TEST(Glow, CompositeBlendsTintsAndMasksTheHalo)
{
    // Screen over screen, traced: 0.125 + 0.375 - 0.125 * 0.375 = 0.453125, times 1.55 is
    // 0.70234375, and screened with 0.5 gives 0.851171875. At half opacity the result lies midway
    // between 0.5 and that value, at 0.6755859375.
    const CompositeCase cases[] = {
        {"screen over screen", 0, 0, false, true, false, false, 1.0, 0.851171875f, 0.851171875f, 0.851171875f, 1.0f},
        {"add over add", 1, 1, false, true, false, false, 1.0, 1.275f, 1.275f, 1.275f, 1.0f},
        {"maximum over maximum", 2, 2, false, true, false, false, 1.0, 0.58125f, 0.58125f, 0.58125f, 1.0f},
        {"add core, screen image", 1, 0, false, true, false, false, 1.0, 0.8875f, 0.8875f, 0.8875f, 1.0f},
        {"half opacity", 0, 0, false, true, false, false, 0.5, 0.6755859375f, 0.6755859375f, 0.6755859375f, 1.0f},
        {"tint (2, 1, 0), added", 0, 1, true, true, false, false, 1.0, 1.9046875f, 1.20234375f, 0.5f, 1.0f},
        {"green masked out, added", 0, 1, false, false, false, false, 1.0, 1.20234375f, 0.5f, 1.20234375f, 1.0f},
        {"halo alone: alpha is its coverage", 0, 0, false, true, true, false, 1.0, 0.70234375f, 0.70234375f,
         0.70234375f, 0.70234375f},
        {"halo alone, alpha reinforced", 0, 0, false, true, true, true, 1.0, 0.70234375f, 0.70234375f, 0.70234375f,
         1.0f},
    };
    const int w = 64, h = 64;
    for (const CompositeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Glow g = on();
        g.glowMode = c.glowMode;
        g.glowComposite = c.composite;
        g.glowTint = c.tint;
        // Colour and gain are set for every case but act only where the tint is on. The gain of 2
        // turns (1, 0.5, 0) into the factors (2, 1, 0).
        g.glowRed = 1.0;
        g.glowGreen = 0.5;
        g.glowBlue = 0.0;
        g.glowGain = 2.0;
        g.glowProcessG = c.processG;
        g.glowOnly = c.only;
        // With this switch the halo's own alpha joins the coverage: 0.25 screened with 0.75 is
        // 0.8125, times 1.55 is about 1.26, clamped to 1. Without it the coverage is the brightest
        // colour channel, 0.70234375.
        g.glowProcessA = c.processA;
        g.glowOpacity = c.opacity;
        std::vector<float> img = uniformImage(w, h, 0.5f, 0.5f, 0.5f, 1.0f);
        glowCPU(img.data(), w, h, g, SerialRows());
        // Near the middle, where the fade of the blur at the border does not reach.
        const float* p = pixelAt(img, w, 32, 30);
        EXPECT_NEAR(p[0], c.r, 2e-5);
        EXPECT_NEAR(p[1], c.g, 2e-5);
        EXPECT_NEAR(p[2], c.b, 2e-5);
        EXPECT_NEAR(p[3], c.a, 2e-5);
    }
}

TEST(Glow, CompositeSamplesTheReducedImagesWithNothingBeyondTheirBorder)
{
    // Seed and blur uniform (0.5, 0.5, 0.5, 1) at 4 x 4 under an 8 x 8 frame, linear softness, added
    // core and halo, halo alone with alpha reinforced: the output alpha is the summed weight of the
    // neighbours that exist.
    Glow g = on();
    // Softness 1 leaves out the powers and exposure 1 the scaling, so the output shows the
    // sampling weights directly. The added core and blur carry 0.25 + 0.75 = 1 of the alpha.
    g.glowSoftness = 1.0;
    g.glowExposure = 1.0;
    g.glowMode = 1;
    g.glowOnly = true;
    g.glowProcessA = true;
    GlowUniforms u = glowUniforms(8, 8, g);
    // Set by hand, since a frame this small would not be reduced and each sample would fall
    // exactly on a pixel.
    u.smallWidth = u.smallHeight = 4;
    const std::vector<float> small = uniformImage(4, 4, 0.5f, 0.5f, 0.5f, 1.0f);
    std::vector<float> out(8 * 8 * 4, 0.0f);
    // The same zero-filled buffer is source and destination, as when glowCPU works in place.
    glowComposite(out.data(), out.data(), small.data(), small.data(), u, SerialRows());
    // Column 3 samples at 1.25 and row 4 at 1.75, both inside the 4 x 4 image, so the four weights
    // add up to 1.
    EXPECT_NEAR(pixelAt(out, 8, 3, 4)[3], 1.0f, 1e-6);
    EXPECT_NEAR(pixelAt(out, 8, 3, 7)[3], 0.75f, 1e-6);  // row 3.25: row 4 does not exist
    EXPECT_NEAR(pixelAt(out, 8, 0, 4)[3], 0.75f, 1e-6);  // column -0.25
    // A corner loses a quarter in each direction: 0.75 * 0.75 = 0.5625.
    EXPECT_NEAR(pixelAt(out, 8, 0, 0)[3], 0.5625f, 1e-6);
    EXPECT_NEAR(pixelAt(out, 8, 7, 7)[0], 0.5f * 0.5625f, 1e-6);
}

TEST(Glow, SaturationAndLuminanceRecolour)
{
    const int w = 64, h = 64;
    Glow g = on();
    g.glowComposite = 1;  // add: the output minus the frame is the halo
    // At saturation 0 each channel of the halo becomes its luminance, so the same amount is added
    // to red, green and blue.
    g.glowSaturation = 0.0;
    std::vector<float> img = uniformImage(w, h, 0.6f, 0.2f, 0.1f, 1.0f);
    glowCPU(img.data(), w, h, g, SerialRows());
    const float* p = pixelAt(img, w, 30, 30);
    EXPECT_NEAR(p[0] - 0.6f, p[1] - 0.2f, 1e-5);
    EXPECT_NEAR(p[1] - 0.2f, p[2] - 0.1f, 1e-5);
    // Recolouring takes the luminance before saturation: saturation no longer matters.
    g.glowTint = true;
    // Mode 1 multiplies the tint by the luminance instead of the halo's own channels.
    g.glowTintMode = 1;
    std::vector<float> a = uniformImage(w, h, 0.6f, 0.2f, 0.1f, 1.0f), b = a;
    glowCPU(a.data(), w, h, g, SerialRows());
    g.glowSaturation = 2.0;
    glowCPU(b.data(), w, h, g, SerialRows());
    EXPECT_NEAR(pixelAt(a, w, 30, 30)[0], pixelAt(b, w, 30, 30)[0], 1e-6);
    EXPECT_GT(pixelAt(a, w, 30, 30)[0], 0.6f);
}

TEST(Glow, HaloSpreadsAlphaOverTransparency)
{
    const int w = 96, h = 64;
    std::vector<float> img(static_cast<size_t>(w) * h * 4, 0.0f);
    for (int y = 28; y < 36; ++y)
        for (int x = 40; x < 56; ++x)
            for (int c = 0; c < 4; ++c) img[(y * w + x) * 4 + c] = 1.0f;
    glowCPU(img.data(), w, h, on(), SerialRows());
    // Column 60 is five columns to the right of the white block, which ends at column 55, so what
    // is found here comes from the halo alone.
    const float* near = pixelAt(img, w, 60, 32);
    EXPECT_GT(near[3], 0.05f);
    EXPECT_LE(near[3], 1.0f);
    // Over a transparent pixel the new alpha is just the coverage, the brightest halo channel
    // limited to 1.
    EXPECT_NEAR(near[3], std::min(1.0f, std::max({near[0], near[1], near[2]})), 1e-6);
    // Inside the block the frame is already opaque, and screening the halo's coverage over an
    // alpha of 1 must leave exactly 1.
    EXPECT_EQ(pixelAt(img, w, 48, 32)[3], 1.0f);
}

TEST(Glow, ThreadedBandsMatchASingleThreadBitForBit)
{
    const int w = 701, h = 297;  // reduced by 2, rows that split unevenly
    const std::vector<float> original = noiseImage(w, h, 11u);
    for (int mode : {0, 1, 2}) {
        Glow g = on();
        g.glowMode = mode;
        // Pairs the modes as 0 with 2, 1 with 1 and 2 with 0, so three rounds use each blend once
        // in both places.
        g.glowComposite = 2 - mode;
        g.glowProcessA = mode == 1;
        std::vector<float> serial = original, threaded = original;
        glowCPU(serial.data(), w, h, g, SerialRows());
        glowCPU(threaded.data(), w, h, g, ThreadedRows(6));
        ASSERT_EQ(std::memcmp(serial.data(), threaded.data(), serial.size() * sizeof(float)), 0);
        // Shows that the glow did change the frame; two untouched copies would pass the comparison
        // above as well.
        ASSERT_NE(std::memcmp(serial.data(), original.data(), serial.size() * sizeof(float)), 0);
    }
}

}  // namespace
}  // namespace kinova::fx
