// The CPU post-effect sequence against the plain reference (the radial pass, then the glow, each on
// its own copy of the frame), for every output layout a host may hand over.

#include "render/PostEffects.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "fx/GlowCPU.h"
#include "fx/PhysicalCPU.h"

namespace kinova::render {
namespace {

// A tight row is 37 * 4 = 148 floats, the length that the strides below are measured against.
constexpr int W = 37, H = 23;

// Deterministic premultiplied pixels with a bright patch, so the glow has something to spread.
std::vector<float> picture()
{
    std::vector<float> img(static_cast<std::size_t>(W) * H * 4);
    // Unsigned arithmetic wraps modulo 2^32, so the sequence, and with it the picture, is the same
    // on every run.
    uint32_t state = 99u;
    for (std::size_t i = 0; i < img.size(); i += 4) {
        state = state * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly; divided by 2^24 they give an
        // alpha from 0 up to but not including 1.
        const float a = static_cast<float>(state >> 8) / 16777216.0f;
        const std::size_t pixel = i / 4;
        // Columns 11 to 19 and rows 7 to 13, 63 pixels in all; their red reaches almost 4, while
        // the rest of the frame stays below 0.5.
        const bool patch = pixel % W > 10 && pixel % W < 20 && pixel / W > 6 && pixel / W < 14;
        img[i] = (patch ? 4.0f : 0.3f) * a;
        img[i + 1] = 0.5f * a;
        img[i + 2] = 0.2f * a;
        img[i + 3] = a;
    }
    return img;
}

// A host image: rows `stride` floats apart (more than a row: padding; negative: stored top down).
struct HostImage {
    std::vector<float> store;
    // Points into `store`, so a copied HostImage would still address the floats of the one it was
    // copied from.
    OutputImage output;

    HostImage(const std::vector<float>& frame, std::ptrdiff_t stride)
    {
        const std::ptrdiff_t span = stride < 0 ? -stride : stride;
        // picture() gives no negative value, so after the copy below -7 marks padding and nothing
        // else.
        store.assign(static_cast<std::size_t>(span) * H, -7.0f);
        // Row y starts at first + y * stride. With stride -148, `first` is float 148 * 22 = 3256
        // and row 22 lands on float 0, so a negative stride has to start at the last stored row to
        // stay inside the buffer.
        float* first = stride < 0 ? &store[static_cast<std::size_t>(span) * (H - 1)] : store.data();
        // The bounds start at (100, 50), not at zero, so code that took x and y as offsets from
        // `first` would miss the image.
        output = {first, 100, 50, 100 + W, 50 + H, stride};
        for (int y = 0; y < H; ++y)
            std::memcpy(output.pixel(100, 50 + y), &frame[static_cast<std::size_t>(y) * W * 4], W * 4 * sizeof(float));
    }
    // Packs the rows tightly again in order of y, dropping padding and direction, so that one
    // reference serves for every stride.
    std::vector<float> frame() const
    {
        std::vector<float> out(static_cast<std::size_t>(W) * H * 4);
        for (int y = 0; y < H; ++y)
            std::memcpy(&out[static_cast<std::size_t>(y) * W * 4], output.pixel(100, 50 + y), W * 4 * sizeof(float));
        return out;
    }
};

RenderSettings withEffects(bool physical, bool glow)
{
    RenderSettings s;
    s.edgeMode = fx::edgeMirror;
    if (physical) s.physical = fx::Physical{0.4f, 0.55f, 0.3f, 0.04f};
    s.glow.glow = glow;
    s.glow.glowHigh = 0.5;
    return s;
}

TEST(PostEffects, EveryLayoutGivesTheReferenceBitForBit)
{
    const std::vector<float> original = picture();
    const fx::SerialRows serial;
    for (bool physical : {false, true})
        for (bool glow : {false, true}) {
            const RenderSettings settings = withEffects(physical, glow);
            std::vector<float> reference = original;
            // Both passes work in place on one tight frame, so the glow spreads what the radial
            // pass left; swapping them would give another reference.
            fx::physicalCPU(reference.data(), W, H, settings.physical, settings.edgeMode, serial);
            fx::glowCPU(reference.data(), W, H, settings.glow, serial);
            // Without this check, effects that changed nothing would pass the comparison below
            // trivially.
            if (physical || glow) {
                ASSERT_NE(std::memcmp(reference.data(), original.data(), original.size() * 4), 0);
            }

            // Shared by the four layouts, so the later calls start with whatever the earlier ones
            // left in it.
            KeptFloats kept;
            for (std::ptrdiff_t stride : {std::ptrdiff_t{W * 4}, std::ptrdiff_t{W * 4 + 12}, -std::ptrdiff_t{W * 4},
                                          -std::ptrdiff_t{W * 4 + 4}}) {
                SCOPED_TRACE(testing::Message()
                             << "physical " << physical << ", glow " << glow << ", stride " << stride);
                HostImage image(original, stride);
                applyPostEffects(image.output, settings, serial, kept);
                const std::vector<float> result = image.frame();
                EXPECT_EQ(std::memcmp(result.data(), reference.data(), reference.size() * sizeof(float)), 0);
                // The padding between rows stays as the host left it.
                std::size_t untouched = 0;
                for (float v : image.store) untouched += v == -7.0f;
                const std::ptrdiff_t span = stride < 0 ? -stride : stride;
                // At stride 160 that is 12 * 23 = 276 floats, at -152 it is 4 * 23 = 92, and at
                // the tight strides none. A higher count would mean -7 turned up in a pixel.
                EXPECT_EQ(untouched, static_cast<std::size_t>(span - W * 4) * H);
            }
        }
}

TEST(PostEffects, AnEmptyImageIsLeftAlone)
{
    const fx::SerialRows serial;
    KeptFloats kept;
    float pixel[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    // The first image has no columns and the second no rows; both effects are on, so only the
    // empty bounds can stop a write to `pixel`.
    applyPostEffects(OutputImage{pixel, 0, 0, 0, 1, 0}, withEffects(true, true), serial, kept);
    applyPostEffects(OutputImage{pixel, 0, 0, 1, 0, 4}, withEffects(true, true), serial, kept);
    EXPECT_EQ(pixel[0], 1.0f);
    EXPECT_EQ(pixel[3], 4.0f);
}

}  // namespace
}  // namespace kinova::render
