#pragma once
// The sources the benchmarks time besides the built-in logo, drawn in code so that every machine times the
// same pixels: an opaque picture that looks like footage (gradients, grain, hard edges), where every tap of
// every pixel reads something, and a lower-third title over transparency, where most of the frame reads
// nothing. Four premultiplied floats per pixel, rows from the bottom up as OFX lays images out.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kinova::bench {

enum class Picture { natural, lowerThird };

namespace detail {

// A fixed hash of the pixel's position, in [-0.5, 0.5): grain that does not depend on the order of drawing.
inline float grain(int x, int y)
{
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65536.0f - 0.5f;
}

}  // namespace detail

// Opaque: a sky-to-ground gradient with a hard horizon, a sunlit disc, dark blocks with hard edges (like
// buildings) and a little grain on everything.
inline std::vector<float> naturalPicture(int width, int height)
{
    std::vector<float> img(static_cast<std::size_t>(width) * height * 4);
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        const float v = (y + 0.5f) / H;  // 0 at the bottom
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / W;
            float r, g, b;
            if (v > 0.42f) {  // sky
                const float s = (v - 0.42f) / 0.58f;
                r = 0.85f - 0.55f * s + 0.1f * u;
                g = 0.75f - 0.35f * s;
                b = 0.65f + 0.3f * s;
            } else {  // ground
                const float s = v / 0.42f;
                r = 0.18f + 0.2f * s;
                g = 0.22f + 0.25f * s + 0.05f * std::sin(u * 40.0f);
                b = 0.1f + 0.08f * s;
            }
            const float du = (u - 0.7f) * W / H, dv = v - 0.62f;
            if (du * du + dv * dv < 0.01f) {  // the sun, hard-edged
                r = 1.0f;
                g = 0.92f;
                b = 0.7f;
            }
            // Blocks standing on the horizon, each its own height.
            const int block = static_cast<int>(u * 23.0f);
            const float top = 0.42f + 0.04f * static_cast<float>((block * 7) % 5);
            if (block % 3 != 1 && v >= 0.42f && v < top) {
                r *= 0.35f;
                g *= 0.35f;
                b *= 0.4f;
            }
            const float n = 0.04f * detail::grain(x, y);
            float* p = &img[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = std::clamp(r + n, 0.0f, 1.0f);
            p[1] = std::clamp(g + n, 0.0f, 1.0f);
            p[2] = std::clamp(b + n, 0.0f, 1.0f);
            p[3] = 1.0f;
        }
    }
    return img;
}

// Transparent but for a title in the lower third: a translucent dark bar from 6 % to 62 % of the width
// with a bright accent strip on its left and two lines of hard-edged white strokes standing for letters.
inline std::vector<float> lowerThird(int width, int height)
{
    std::vector<float> img(static_cast<std::size_t>(width) * height * 4, 0.0f);
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        const float v = (y + 0.5f) / H;
        if (v < 0.14f || v >= 0.3f) continue;
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / W;
            if (u < 0.06f || u >= 0.62f) continue;
            float r = 0.05f, g = 0.06f, b = 0.1f, a = 0.8f;
            if (u < 0.075f) {  // accent strip
                r = 0.95f;
                g = 0.45f;
                b = 0.1f;
                a = 1.0f;
            } else {
                // Letters: strokes of a fixed rhythm on two lines, the upper one larger.
                const bool upper = v >= 0.22f && v < 0.27f, lower = v >= 0.165f && v < 0.195f;
                const float pitch = upper ? 0.018f : 0.011f;
                const float cell = std::fmod(u - 0.09f, pitch) / pitch;
                const int letter = static_cast<int>((u - 0.09f) / pitch);
                const bool gap = letter % 6 == 5;  // a space between words
                if ((upper || lower) && u >= 0.09f && u < (upper ? 0.5f : 0.58f) && !gap &&
                    (cell < 0.22f || (cell < 0.7f && (letter * 5 + static_cast<int>(v * 400.0f)) % 3 == 0))) {
                    r = g = b = 0.97f;
                    a = 1.0f;
                }
            }
            float* p = &img[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = r * a;
            p[1] = g * a;
            p[2] = b * a;
            p[3] = a;
        }
    }
    return img;
}

// A busy opaque frame: smooth colour ramps with noise, so every tap reads something and the glow selects
// every pixel.
inline std::vector<float> noisyRamps(int width, int height)
{
    std::vector<float> img(static_cast<std::size_t>(width) * height * 4);
    uint32_t state = 1u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const float n = static_cast<float>(state >> 8) / 16777216.0f;
            float* p = &img[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = 0.8f * x / width + 0.2f * n;
            p[1] = 0.8f * y / height + 0.2f * (1.0f - n);
            p[2] = 0.5f * n + 0.25f;
            p[3] = 1.0f;
        }
    return img;
}

inline std::vector<float> benchPicture(Picture which, int width, int height)
{
    return which == Picture::natural ? naturalPicture(width, height) : lowerThird(width, height);
}

inline const char* pictureName(Picture which) { return which == Picture::natural ? "natural" : "lower-third"; }

}  // namespace kinova::bench
