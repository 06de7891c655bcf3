
#include <metal_stdlib>
using namespace metal;

// One motion-blur tap's inverse transform: output point, normalised, back to the source point.
struct RenderTap {
    float centerX;
    float centerY;
    float m00;
    float m01;
    float m10;
    float m11;
    float opacity;
    float padding;
};

// t mod 2 in [0, 2), folded back onto [0, 1].
float mirrored(float v)
{
    v = fmod(v, 2.0f);
    if (v < 0.0f) v += 2.0f;
    return v <= 1.0f ? v : 2.0f - v;
}

// The pixel (x, y) of a tight RGBA float image; outside it, the edge mode decides.
float4 readPixel(device const float* input, int width, int height, int x, int y, int edgeMode)
{
    if (edgeMode == 1) {
        x = clamp(x, 0, width - 1);
        y = clamp(y, 0, height - 1);
    } else if (edgeMode == 2) {
        // Mirrored through the pixel centre: the neighbours just outside land on the edge pixel.
        x = clamp(int(mirrored((float(x) + 0.5f) / float(width)) * float(width)), 0, width - 1);
        y = clamp(int(mirrored((float(y) + 0.5f) / float(height)) * float(height)), 0, height - 1);
    } else if (x < 0 || y < 0 || x >= width || y >= height) {
        return float4(0.0f);
    }
    int i = (y * width + x) * 4;
    return float4(input[i], input[i + 1], input[i + 2], input[i + 3]);
}

// Bilinear read at a normalised coordinate, pixel centres at (i + 0.5) / size.
float4 bilinear(device const float* input, int width, int height, float2 uv, int edgeMode)
{
    float qx = uv.x;
    float qy = uv.y;
    if (edgeMode == 1) {
        qx = clamp(qx, 0.0f, 1.0f);
        qy = clamp(qy, 0.0f, 1.0f);
    } else if (edgeMode == 2) {
        qx = mirrored(qx);
        qy = mirrored(qy);
    } else if (!(qx >= 0.0f && qx <= 1.0f && qy >= 0.0f && qy <= 1.0f)) {
        return float4(0.0f);
    }
    float fx = qx * float(width) - 0.5f;
    float fy = qy * float(height) - 0.5f;
    float x0f = floor(fx);
    float y0f = floor(fy);
    float tx = fx - x0f;
    float ty = fy - y0f;
    int x0 = int(x0f);
    int y0 = int(y0f);
    float4 p00 = readPixel(input, width, height, x0, y0, edgeMode);
    float4 p10 = readPixel(input, width, height, x0 + 1, y0, edgeMode);
    float4 p01 = readPixel(input, width, height, x0, y0 + 1, edgeMode);
    float4 p11 = readPixel(input, width, height, x0 + 1, y0 + 1, edgeMode);
    float4 top = p00 + (p10 - p00) * tx;
    float4 bottom = p01 + (p11 - p01) * tx;
    return top + (bottom - top) * ty;
}

// The animated frame: every tap's inverse transform, with the shockwave warp in output or in source
// space, averaged over the taps without renormalising by their opacities.
kernel void KinovaKernel(device const float* input [[buffer(0)]],
                         device float* output [[buffer(8)]],
                         constant int& width [[buffer(11)]],
                         constant int& height [[buffer(12)]],
                         constant RenderTap* transforms [[buffer(13)]],
                         constant int& samples [[buffer(18)]],
                         constant int& edgeMode [[buffer(19)]],
                         constant ShockTap* shocks [[buffer(20)]],
                         uint2 gid [[thread_position_in_grid]])
{
    if (int(gid.x) >= width || int(gid.y) >= height) return;
    float u = (float(gid.x) + 0.5f) / float(width);
    float v = (float(gid.y) + 0.5f) / float(height);
    int n = clamp(samples, 1, 12);
    float4 sum = float4(0.0f);
    for (int i = 0; i < n; ++i) {
        RenderTap t = transforms[i];
        ShockTap s = shocks[i];
        float px = u;
        float py = v;
        if (s.sourceSpace < 0.5f) {
            ShockPoint w = shockWarp(px, py, s);
            px = w.x;
            py = w.y;
        }
        float dx = px - t.centerX;
        float dy = py - t.centerY;
        float qx = 0.5f + t.m00 * dx + t.m01 * dy;
        float qy = 0.5f + t.m10 * dx + t.m11 * dy;
        if (s.sourceSpace > 0.5f) {
            ShockPoint w = shockWarp(qx, qy, s);
            qx = w.x;
            qy = w.y;
        }
        sum += bilinear(input, width, height, float2(qx, qy), edgeMode) * t.opacity;
    }
    float4 result = sum / float(n);
    int o = (int(gid.y) * width + int(gid.x)) * 4;
    output[o] = result.x;
    output[o + 1] = result.y;
    output[o + 2] = result.z;
    output[o + 3] = result.w;
}
