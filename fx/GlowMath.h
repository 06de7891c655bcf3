#pragma once
// Float32 helpers of the glow: clamping, soft selection, Rec. 709 luminance and the three blend modes.

#include <algorithm>

namespace kinova::fx {

inline float clamp01f(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

inline float smoothstepf(float v) { return v * v * (3.0f - 2.0f * v); }

inline float luminance709(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

// Screen on the clamped parts: values above 1 still add up.
inline float screenBlend(float a, float b) { return a + b - clamp01f(a) * clamp01f(b); }

// Blend modes of the glow: 1 add, 2 maximum, anything else screen.
enum GlowBlend : int { glowScreen = 0, glowAdd = 1, glowMaximum = 2 };

inline float blendGlow(float a, float b, int mode)
{
    if (mode == glowAdd) return a + b;
    if (mode == glowMaximum) return std::max(a, b);
    return screenBlend(a, b);
}

}  // namespace kinova::fx
