#include "fx/GlowCPU.h"

#include <cstring>
#include <memory>
#include <vector>

#include "fx/GlowStages.h"
#include "fx/GlowUniforms.h"

namespace kinova::fx {

void glowCPU(const float* image, float* out, int width, int height, const Glow& glow, const RowExecutor& rows,
             GlowPower power) {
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
    const size_t floats = static_cast<size_t>(u.smallWidth) * static_cast<size_t>(u.smallHeight) * 4;
    std::vector<float> seed(floats, 0.0f), blurH(floats, 0.0f), blurred(floats, 0.0f);
    glowExtract(image, seed.data(), u, rows, power);
    glowBlur(seed.data(), blurH.data(), u, false, rows);
    glowBlur(blurH.data(), blurred.data(), u, true, rows);
    glowComposite(image, out, seed.data(), blurred.data(), u, rows, power);
}

void glowCPU(float* pixels, int width, int height, const Glow& glow, const RowExecutor& rows, GlowPower power) {
    if (!pixels || !glowOn(glow)) return;
    glowCPU(pixels, pixels, width, height, glow, rows, power);
}

}  // namespace kinova::fx
