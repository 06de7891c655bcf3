#include "render/Resampler.h"

#include "fx/EdgeSampler.h"

namespace kinova::render {

ResampleFrame prepareResample(const RenderSettings& settings, int width, int height)
{
    ResampleFrame f;
    f.taps = buildRenderTaps(settings, width, height);
    f.samples = clampedSamples(settings.samples);
    f.edgeMode = settings.edgeMode;
    for (int i = 0; i < f.samples; ++i) {
        f.shocks[i] = fx::prepareShock(settings.shocks[i]);
        f.anyShock = f.anyShock || f.shocks[i].active;
    }
    return f;
}

namespace {

// Tap constants of one row: the centre and matrix widened to double once, the dy terms of the affine
// step computed once per row (the sum keeps the order 0.5 + m00 dx + m01 dy).
struct RowTap {
    double cx, cy, m00, m01, m10, m11;
    double m01dy, m11dy;
    float opacity;
    bool warpOutput;  // shock applies to the output coordinate
    bool warpSource;  // shock applies to the source coordinate
};

template <int Mode, bool Shock>
void rowKernel(const ResampleFrame& f, const fx::ImageView& src, const OutputImage& out, int y, int xBegin,
               int xEnd)
{
    const double W = out.x2 - out.x1;
    const double H = out.y2 - out.y1;
    const double v = (y - out.y1 + 0.5) / H;
    const int n = f.samples;
    RowTap taps[kMaxTaps];
    for (int i = 0; i < n; ++i) {
        const RenderTap& T = f.taps[static_cast<size_t>(i)];
        RowTap& r = taps[i];
        r.cx = T.centerX;
        r.cy = T.centerY;
        r.m00 = T.m00;
        r.m01 = T.m01;
        r.m10 = T.m10;
        r.m11 = T.m11;
        const double dy = v - r.cy;
        r.m01dy = r.m01 * dy;
        r.m11dy = r.m11 * dy;
        r.opacity = T.opacity;
        const fx::PreparedShock& S = f.shocks[i];
        r.warpOutput = Shock && S.active && S.tap.sourceSpace < 0.5f;
        r.warpSource = Shock && S.active && S.tap.sourceSpace > 0.5f;
    }
    const float count = static_cast<float>(n);
    float* o = out.pixel(xBegin, y);
    for (int px = xBegin; px < xEnd; ++px, o += 4) {
        const double u = (px - out.x1 + 0.5) / W;
        float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;
        for (int i = 0; i < n; ++i) {
            const RowTap& r = taps[i];
            double qx, qy;
            if (Shock && r.warpOutput) {
                const fx::ShockPoint p = fx::shockWarp(static_cast<float>(u), static_cast<float>(v), f.shocks[i]);
                const double dx = p.x - r.cx;
                const double dy = p.y - r.cy;
                qx = 0.5 + r.m00 * dx + r.m01 * dy;
                qy = 0.5 + r.m10 * dx + r.m11 * dy;
            } else {
                const double dx = u - r.cx;
                qx = 0.5 + r.m00 * dx + r.m01dy;
                qy = 0.5 + r.m10 * dx + r.m11dy;
            }
            if (Shock && r.warpSource) {
                const fx::ShockPoint p = fx::shockWarp(static_cast<float>(qx), static_cast<float>(qy), f.shocks[i]);
                qx = p.x;
                qy = p.y;
            }
            const fx::Rgba c = fx::bilinearAt<Mode>(src, qx, qy);
            s0 += c.r * r.opacity;
            s1 += c.g * r.opacity;
            s2 += c.b * r.opacity;
            s3 += c.a * r.opacity;
        }
        // Taps do not renormalise by their opacities: alpha is averaged like the colours.
        o[0] = s0 / count;
        o[1] = s1 / count;
        o[2] = s2 / count;
        o[3] = s3 / count;
    }
}

template <int Mode>
void rowForMode(const ResampleFrame& f, const fx::ImageView& src, const OutputImage& out, int y, int xb, int xe)
{
    if (f.anyShock) {
        rowKernel<Mode, true>(f, src, out, y, xb, xe);
    } else {
        rowKernel<Mode, false>(f, src, out, y, xb, xe);
    }
}

}  // namespace

void resampleRow(const ResampleFrame& frame, const fx::ImageView& source, const OutputImage& out, int y, int xBegin,
                 int xEnd)
{
    if (xEnd <= xBegin || out.x2 <= out.x1 || out.y2 <= out.y1) return;
    switch (frame.edgeMode) {
        case fx::edgeExtend: rowForMode<fx::edgeExtend>(frame, source, out, y, xBegin, xEnd); break;
        case fx::edgeMirror: rowForMode<fx::edgeMirror>(frame, source, out, y, xBegin, xEnd); break;
        default: rowForMode<fx::edgeTransparent>(frame, source, out, y, xBegin, xEnd); break;
    }
}

}  // namespace kinova::render
