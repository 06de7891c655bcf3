
#include <metal_stdlib>
using namespace metal;

// Parameter block shared by the three glow kernels.
struct GlowUniforms {
    int width;
    int height;
    int smallWidth;
    int smallHeight;
    int channel;
    int only;
    int tint;
    int tintMode;
    int glowMode;
    int compositeMode;
    int processAlpha;
    int pad;
    float low;
    float high;
    float exposure;
    float sigma;
    float softness;
    float saturation;
    float red;
    float green;
    float blue;
    float gain;
    float opacity;
    float processRed;
    float processGreen;
    float processBlue;
    float pad1;
    float pad2;
};

// Screen on the clamped parts: values above 1 still add up.
float screenBlend(float a, float b)
{
    return a + b - clamp(a, 0.0f, 1.0f) * clamp(b, 0.0f, 1.0f);
}

// 1 add, 2 maximum, anything else screen.
float blendGlow(float a, float b, int mode)
{
    if (mode == 1) return a + b;
    if (mode == 2) return max(a, b);
    return screenBlend(a, b);
}

// Bilinear read of a reduced image at pixel coordinates; neighbours outside add nothing.
float4 sampleGlow(device const float4* image, int width, int height, float2 pos)
{
    float x0f = floor(pos.x);
    float y0f = floor(pos.y);
    float fx = pos.x - x0f;
    float fy = pos.y - y0f;
    int x0 = int(x0f);
    int y0 = int(y0f);
    float4 sum = float4(0.0f);
    if (y0 >= 0 && y0 < height) {
        if (x0 >= 0 && x0 < width) sum += ((1.0f - fx) * (1.0f - fy)) * image[y0 * width + x0];
        if (x0 + 1 >= 0 && x0 + 1 < width) sum += (fx * (1.0f - fy)) * image[y0 * width + x0 + 1];
    }
    if (y0 + 1 >= 0 && y0 + 1 < height) {
        if (x0 >= 0 && x0 < width) sum += ((1.0f - fx) * fy) * image[(y0 + 1) * width + x0];
        if (x0 + 1 >= 0 && x0 + 1 < width) sum += (fx * fy) * image[(y0 + 1) * width + x0 + 1];
    }
    return sum;
}

// One reduced pixel: the soft selection of its block, colours un-premultiplied, compressed by the
// power 1 / softness and premultiplied by the selected alpha.
kernel void GlowExtract(device const float4* image [[buffer(0)]],
                        device float4* out [[buffer(1)]],
                        constant GlowUniforms& u [[buffer(2)]],
                        uint2 gid [[thread_position_in_grid]])
{
    int sx = int(gid.x);
    int sy = int(gid.y);
    if (sx >= u.smallWidth || sy >= u.smallHeight) return;
    int x0 = sx * u.width / u.smallWidth;
    int x1 = (sx + 1) * u.width / u.smallWidth;
    int y0 = sy * u.height / u.smallHeight;
    int y1 = (sy + 1) * u.height / u.smallHeight;
    float soft = u.softness > 0.1f ? u.softness : 0.1f;
    float inverseSoft = 1.0f / soft;
    float range = max(1e-6f, u.high - u.low);
    float4 sum = float4(0.0f);
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            float4 p = image[y * u.width + x];
            float a = clamp(p.w, 0.0f, 1.0f);
            float3 rgb = float3(0.0f);
            if (a > 1e-6f) rgb = float3(p.x / a, p.y / a, p.z / a);
            float level = 0.2126f * rgb.x + 0.7152f * rgb.y + 0.0722f * rgb.z;
            if (u.channel == 1) level = rgb.x;
            if (u.channel == 2) level = rgb.y;
            if (u.channel == 3) level = rgb.z;
            if (u.channel == 4) level = a;
            float k = clamp((level - u.low) / range, 0.0f, 1.0f);
            float m = k * k * (3.0f - 2.0f * k);
            float3 c = float3(pow(max(rgb.x, 0.0f), inverseSoft), pow(max(rgb.y, 0.0f), inverseSoft),
                              pow(max(rgb.z, 0.0f), inverseSoft));
            sum += float4(c.x * a * m, c.y * a * m, c.z * a * m, a * m);
            count += 1;
        }
    }
    out[sy * u.smallWidth + sx] = sum / float(max(1, count));
}

// One axis of the separable Gaussian; every weight counts toward the total, so the halo fades
// toward the border of the reduced image.
kernel void GlowBlur(device const float4* image [[buffer(0)]],
                     device float4* out [[buffer(1)]],
                     constant GlowUniforms& u [[buffer(2)]],
                     constant int& vertical [[buffer(3)]],
                     uint2 gid [[thread_position_in_grid]])
{
    int x = int(gid.x);
    int y = int(gid.y);
    if (x >= u.smallWidth || y >= u.smallHeight) return;
    float s = u.sigma > 0.01f ? u.sigma : 0.01f;
    float reach = ceil(3.0f * s);
    int r = reach < 128.0f ? int(reach) : 128;
    float4 sum = float4(0.0f);
    float total = 0.0f;
    for (int i = -r; i <= r; ++i) {
        float w = exp(-0.5f * float(i * i) / (s * s));
        total += w;
        int nx = vertical != 0 ? x : x + i;
        int ny = vertical != 0 ? y + i : y;
        if (nx >= 0 && nx < u.smallWidth && ny >= 0 && ny < u.smallHeight) sum += w * image[ny * u.smallWidth + nx];
    }
    out[y * u.smallWidth + x] = sum / total;
}

// The colour compressed by the extract, expanded again by the power softness.
float4 expandGlow(float4 v, float soft)
{
    if (!(v.w > 1e-6f)) return float4(0.0f, 0.0f, 0.0f, v.w);
    float r = pow(max(v.x / v.w, 0.0f), soft);
    float g = pow(max(v.y / v.w, 0.0f), soft);
    float b = pow(max(v.z / v.w, 0.0f), soft);
    return float4(r * v.w, g * v.w, b * v.w, v.w);
}

// The halo over the frame: a quarter of the sharp core, three quarters of the diffuse blur, with
// saturation, tint, channel masks, the blend mode and the opacity; alpha grows where the halo spreads.
kernel void GlowComposite(device const float4* image [[buffer(0)]],
                          device float4* out [[buffer(1)]],
                          constant GlowUniforms& u [[buffer(2)]],
                          device const float4* seed [[buffer(3)]],
                          device const float4* blurred [[buffer(4)]],
                          uint2 gid [[thread_position_in_grid]])
{
    int x = int(gid.x);
    int y = int(gid.y);
    if (x >= u.width || y >= u.height) return;
    float soft = u.softness > 0.1f ? u.softness : 0.1f;
    float2 pos = float2((float(x) + 0.5f) * float(u.smallWidth) / float(u.width) - 0.5f,
                        (float(y) + 0.5f) * float(u.smallHeight) / float(u.height) - 0.5f);
    float4 core = expandGlow(sampleGlow(seed, u.smallWidth, u.smallHeight, pos), soft);
    float4 diffuse = expandGlow(sampleGlow(blurred, u.smallWidth, u.smallHeight, pos), soft);
    float4 halo = float4(blendGlow(0.25f * core.x, 0.75f * diffuse.x, u.glowMode),
                         blendGlow(0.25f * core.y, 0.75f * diffuse.y, u.glowMode),
                         blendGlow(0.25f * core.z, 0.75f * diffuse.z, u.glowMode),
                         blendGlow(0.25f * core.w, 0.75f * diffuse.w, u.glowMode)) * u.exposure;
    float l = 0.2126f * halo.x + 0.7152f * halo.y + 0.0722f * halo.z;
    halo = float4(max(0.0f, l + (halo.x - l) * u.saturation), max(0.0f, l + (halo.y - l) * u.saturation),
                  max(0.0f, l + (halo.z - l) * u.saturation), halo.w);
    if (u.tint != 0) {
        float3 tinted = u.tintMode == 1 ? float3(l) : float3(halo.x, halo.y, halo.z);
        halo = float4(tinted.x * (u.red * u.gain), tinted.y * (u.green * u.gain), tinted.z * (u.blue * u.gain), halo.w);
    }
    halo = float4(halo.x * u.processRed, halo.y * u.processGreen, halo.z * u.processBlue, halo.w);
    float coverage = clamp(max(max(halo.x, halo.y), max(halo.z, u.processAlpha != 0 ? halo.w : 0.0f)), 0.0f, 1.0f);
    float4 base = image[y * u.width + x];
    float4 result = halo;
    if (u.only == 0) {
        result = float4(blendGlow(base.x, halo.x, u.compositeMode), blendGlow(base.y, halo.y, u.compositeMode),
                        blendGlow(base.z, halo.z, u.compositeMode), 0.0f);
    }
    result.w = u.only != 0 ? coverage : screenBlend(base.w, coverage);
    result = base + (result - base) * u.opacity;
    result.w = clamp(result.w, 0.0f, 1.0f);
    out[y * u.width + x] = result;
}
