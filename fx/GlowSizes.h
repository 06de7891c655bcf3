#pragma once
// Reduced resolution and blur size of the glow for a frame size.

#include <algorithm>
#include <cmath>

namespace kinova::fx {

// The longest side of a reduced image.
constexpr int kGlowMaxReducedSide = 512;

struct GlowSizes {
    int factor = 1;  // one reduced pixel per factor x factor block
    int smallWidth = 0;
    int smallHeight = 0;
    float sigma = 0.0f;  // blur sigma in reduced pixels
};

// The reduced image is at most 512 pixels on its long side; glowRadius 1 gives a sigma of a tenth of
// the short side.
inline GlowSizes glowSizes(int width, int height, double glowRadius)
{
    GlowSizes s;
    s.factor = std::max(1, (std::max(width, height) + kGlowMaxReducedSide - 1) / kGlowMaxReducedSide);
    s.smallWidth = (width + s.factor - 1) / s.factor;
    s.smallHeight = (height + s.factor - 1) / s.factor;
    s.sigma = static_cast<float>(glowRadius * 0.1 * std::min(width, height) / s.factor);
    return s;
}

// Blur sigma used by the passes, never below 0.01 (a NaN takes the floor too).
inline float glowBlurSigma(float sigma) { return sigma > 0.01f ? sigma : 0.01f; }

// Half-width of the Gaussian in reduced pixels: three sigmas, at most 128.
inline int glowBlurRadius(float sigma)
{
    const float r = std::ceil(3.0f * glowBlurSigma(sigma));
    return r < 128.0f ? static_cast<int>(r) : 128;
}

}  // namespace kinova::fx
