#include "fx/GlowCPU.h"

#include <memory>
#include <vector>

#include "fx/GlowStages.h"
#include "fx/GlowUniforms.h"

namespace kinova::fx {

void glowCPU(float* pixels, int width, int height, const Glow& glow, const RowExecutor& rows, GlowPower power) {
    if (!pixels || width < 1 || height < 1 || !glowOn(glow)) return;
    const GlowUniforms u = glowUniforms(width, height, glow);
    const size_t floats = static_cast<size_t>(u.smallWidth) * static_cast<size_t>(u.smallHeight) * 4;
    std::vector<float> seed(floats, 0.0f), blurH(floats, 0.0f), blurred(floats, 0.0f);
    glowExtract(pixels, seed.data(), u, rows, power);
    glowBlur(seed.data(), blurH.data(), u, false, rows);
    glowBlur(blurH.data(), blurred.data(), u, true, rows);
    glowComposite(pixels, pixels, seed.data(), blurred.data(), u, rows, power);
}

}  // namespace kinova::fx
