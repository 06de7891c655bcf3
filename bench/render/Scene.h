#pragma once
// A frame to resample: a textured source and the taps of a block flying in with motion blur.

#include <cstdint>
#include <vector>

#include "fx/ShockAt.h"
#include "render/RenderSettings.h"

namespace kinova::render::bench {

// Deterministic pseudo-random premultiplied pixels.
inline std::vector<float> noiseSource(int width, int height)
{
    std::vector<float> img(static_cast<size_t>(width) * height * 4);
    uint32_t state = 12345u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (size_t i = 0; i < img.size(); i += 4) {
        const float a = next();
        img[i] = next() * a;
        img[i + 1] = next() * a;
        img[i + 2] = next() * a;
        img[i + 3] = a;
    }
    return img;
}

// `taps` samples of a block sliding, turning and growing across a short shutter, edges transparent.
inline RenderSettings flyingBlock(int taps)
{
    RenderSettings s;
    s.tapsExplicit = true;
    s.samples = taps;
    s.edgeMode = 0;
    for (int i = 0; i < taps; ++i) {
        const double f = taps > 1 ? static_cast<double>(i) / (taps - 1) : 1.0;
        TapPose& p = s.poses[i];
        p.x = 0.45 + 0.08 * f;
        p.y = 0.52 - 0.03 * f;
        p.scale = 0.85 + 0.1 * f;
        p.angle = -6.0 + 9.0 * f;
        p.opacity = 0.9 + 0.1 * f;
    }
    s.firstPose = s.poses[0];
    s.lastPose = s.poses[taps - 1];
    return s;
}

// The impact set of the "Impact" preset sampled across the shutter, `seconds` after the hit: waves,
// camera hit and tremor all running, in output space (the whole image ripples).
inline void addImpact(RenderSettings& s, double seconds)
{
    fx::Shock shock;
    shock.shockEnabled = true;
    shock.shockForce = 200.0;
    shock.shockWave = 200.0;
    shock.shockCamera = 65.1;
    shock.shockDuration = 0.23;
    shock.shockWaveDuration = 0.62;
    shock.shockTail = 0.736;
    shock.shockTremor = 200.0;
    shock.shockSpeed = 1.87;
    const double frame = 1.0 / 24.0;
    for (int i = 0; i < s.samples; ++i) {
        const double f = s.samples > 1 ? static_cast<double>(i) / (s.samples - 1) : 1.0;
        s.shocks[i] = fx::shockAt(seconds - 0.5 * frame * (1.0 - f), 0.0, 0.5, 0.5, 1920, 1080, shock);
    }
}

}  // namespace kinova::render::bench
