/*
 * Runs the glow in three stages: the seed and its horizontal blur together, the vertical blur,
 * then the composite. The stages share one block of three equally sized reduced images, plus one
 * flag per reduced row marking zeros. The other overloads end up in the one taking `scratch`.
 */
#include "fx/GlowCPU.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "fx/GlowStages.h"
#include "fx/GlowUniforms.h"

namespace kinova::fx {

size_t glowScratchFloats(int width, int height)
{
    if (width < 1 || height < 1) return 0;
    // The radius changes sigma only, so 0.0 serves here. A 1920 x 1080 frame has factor 4, so 480
    // x 270 reduced pixels and 1555200 floats.
    const GlowSizes s = glowSizes(width, height, 0.0);
    return 3 * static_cast<size_t>(s.smallWidth) * static_cast<size_t>(s.smallHeight) * 4;
}

void glowCPU(const float* image, float* out, int width, int height, const Glow& glow, const RowExecutor& rows,
             float* scratch, GlowPower power)
{
    if (!image || !out || width < 1 || height < 1) return;
    if (!glowOn(glow)) {
        if (out != image) {
            const size_t rowFloats = static_cast<size_t>(width) * 4;
            rows.forRows(height, bandsFor(static_cast<long long>(width) * height, 1 << 16), [&](int begin, int end) {
                std::memcpy(out + begin * rowFloats, image + begin * rowFloats,
                            static_cast<size_t>(end - begin) * rowFloats * sizeof(float));
            });
        }
        return;
    }
    const GlowUniforms u = glowUniforms(width, height, glow);
    std::unique_ptr<float[]> own;
    if (!scratch) {
        own.reset(new float[glowScratchFloats(width, height)]);
        scratch = own.get();
    }
    // Seed, horizontal blur and full blur; every value is written before it is read. The flags of the
    // seed's zero rows fit on the stack: a reduced image is at most 512 rows high.
    const size_t floats = static_cast<size_t>(u.smallWidth) * static_cast<size_t>(u.smallHeight) * 4;
    float* seed = scratch;
    float* blurH = scratch + floats;
    float* blurred = scratch + 2 * floats;
    uint8_t rowFlags[kGlowMaxReducedSide];
    // With null flags the vertical blur processes every row.
    uint8_t* zeroRows = u.smallHeight <= kGlowMaxReducedSide ? rowFlags : nullptr;
    glowExtractBlurred(image, seed, blurH, u, rows, power, zeroRows);
    // Reads flags up to the blur radius away, across band limits, so extraction must have finished
    // every row first.
    glowBlur(blurH, blurred, u, true, rows, zeroRows);
    // `out` may be `image`: the seed is complete by now, and each batch loads its pixels before
    // writing them.
    glowComposite(image, out, seed, blurred, u, rows, power);
}

void glowCPU(const float* image, float* out, int width, int height, const Glow& glow, const RowExecutor& rows,
             GlowPower power)
{
    glowCPU(image, out, width, height, glow, rows, nullptr, power);
}

void glowCPU(float* pixels, int width, int height, const Glow& glow, const RowExecutor& rows, GlowPower power)
{
    if (!pixels || !glowOn(glow)) return;
    glowCPU(pixels, pixels, width, height, glow, rows, power);
}

}  // namespace kinova::fx
