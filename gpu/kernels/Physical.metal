
// Radial blur and chromatic aberration around the block's centre, in one pass.
struct PhysicalUniforms {
    int width;
    int height;
    int samples;
    int edgeMode;
    float centerX;
    float centerY;
    float radial;
    float chromatic;
};

// Samples step from the pixel (weight 1) toward the centre (weight 0.25); red is read nearer the
// centre and blue farther out, alpha keeps the most opaque of the three.
kernel void PhysicalFx(device const float* input [[buffer(0)]],
                       device float4* output [[buffer(1)]],
                       constant PhysicalUniforms& u [[buffer(2)]],
                       uint2 gid [[thread_position_in_grid]])
{
    if (int(gid.x) >= u.width || int(gid.y) >= u.height) return;
    float2 c = float2(u.centerX, u.centerY);
    float2 d = float2((float(gid.x) + 0.5f) / float(u.width), (float(gid.y) + 0.5f) / float(u.height)) - c;
    int n = clamp(u.samples, 1, 16);
    float4 sum = float4(0.0f);
    float total = 0.0f;
    for (int i = 0; i < n; ++i) {
        float t = n == 1 ? 0.0f : float(i) / float(n - 1);
        float w = 1.0f - 0.75f * t;
        float s = 1.0f - u.radial * t;
        float4 g = bilinear(input, u.width, u.height, c + d * s, u.edgeMode);
        float4 picked = g;
        if (u.chromatic > 0.0f) {
            float4 r = bilinear(input, u.width, u.height, c + d * (s - u.chromatic), u.edgeMode);
            float4 b = bilinear(input, u.width, u.height, c + d * (s + u.chromatic), u.edgeMode);
            picked = float4(r.x, g.y, b.z, max(max(r.w, g.w), b.w));
        }
        sum += w * picked;
        total += w;
    }
    output[int(gid.y) * u.width + int(gid.x)] = sum / total;
}
