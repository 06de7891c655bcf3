#include "render/RenderTap.h"

#include <algorithm>
#include <cmath>

#include "engine/Pi.h"
#include "render/StrainDeformation.h"

namespace kinova::render {

namespace {

double lerp(double a, double b, double f) { return a + (b - a) * f; }

// Angles blend as plain numbers, without wrapping: halfway from 350 to 10 degrees is 180.
TapPose interpolatedPose(const TapPose& first, const TapPose& last, double f)
{
    TapPose p;
    p.x = lerp(first.x, last.x, f);
    p.y = lerp(first.y, last.y, f);
    p.scale = lerp(first.scale, last.scale, f);
    p.angle = lerp(first.angle, last.angle, f);
    p.opacity = lerp(first.opacity, last.opacity, f);
    p.progress = lerp(first.progress, last.progress, f);
    p.strain.a = lerp(first.strain.a, last.strain.a, f);
    p.strain.b = lerp(first.strain.b, last.strain.b, f);
    p.pivot.x = lerp(first.pivot.x, last.pivot.x, f);
    p.pivot.y = lerp(first.pivot.y, last.pivot.y, f);
    return p;
}

// Inverse of: rotate, deform by E = exp([[a, b], [b, -a]]) about the pivot, scale; worked in isotropic
// units (x in heights through the aspect A).
RenderTap tapOf(const TapPose& pose, double A)
{
    const kinova::render::StrainMatrix E = kinova::render::strainExponential(pose);
    const double E00 = E.e00;
    const double E01 = E.e01;
    const double E11 = E.e11;
    double centerX = 0.0, centerY = 0.0;
    kinova::render::pivotCentre(pose, E, A, centerX, centerY);

    const double theta = pose.angle * kinova::kPi / 180.0;
    const double s = std::sin(theta);
    const double co = std::cos(theta);
    // The floor keeps a zero or negative scale from dividing by zero or flipping the image; the
    // factor is at most 10000.
    const double k = 1.0 / std::max(pose.scale, 0.0001);
    // det E = 1, so E's inverse is [[E11, -E01], [-E01, E00]].
    RenderTap t;
    t.centerX = static_cast<float>(centerX);
    t.centerY = static_cast<float>(centerY);
    t.m00 = static_cast<float>(k * (co * E11 - s * E01));
    // Only the mixed terms carry A, as they convert between widths and heights. At 90 degrees,
    // scale 2, no strain and A = 2, k is 0.5, so m01 is 0.25 and m10 is -1.
    t.m01 = static_cast<float>(k * (s * E00 - co * E01) / A);
    t.m10 = static_cast<float>(k * (-s * E11 - co * E01) * A);
    t.m11 = static_cast<float>(k * (co * E00 + s * E01));
    t.opacity = static_cast<float>(pose.opacity);
    t.padding = 0.0f;
    return t;
}

}  // namespace

RenderTaps buildRenderTaps(const RenderSettings& settings, int width, int height)
{
    RenderTaps taps{};
    const int n = clampedSamples(settings.samples);
    // Shown units: stored pixels of anamorphic projects are wider or narrower than they are high.
    const double A =
        static_cast<double>(std::max(width, 1)) * settings.pixelAspect / static_cast<double>(std::max(height, 1));
    for (int i = 0; i < n; ++i) {
        TapPose pose;
        if (settings.tapsExplicit) {
            pose = settings.poses[i];
        } else {
            const double f = settings.samples < 2 ? 1.0 : static_cast<double>(i) / (settings.samples - 1);
            pose = interpolatedPose(settings.firstPose, settings.lastPose, f);
        }
        taps[static_cast<size_t>(i)] = tapOf(pose, A);
    }
    return taps;
}

}  // namespace kinova::render
