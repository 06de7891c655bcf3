/*
 * Turns a material and its smoothing into the constants of a damped spring, then gives that
 * spring's impulse response as sample weights. materialResponse comes first, since the weights
 * read the window and step it derives.
 */
#include "engine/MaterialResponse.h"

#include <algorithm>

#include "engine/Enumerations.h"
#include "engine/MotionMath.h"

namespace kinova {

bool hasResponseFilter(int material)
{
    return material == kMaterialSoft || material == kMaterialRubber || material == kMaterialJelly;
}

MaterialResponse materialResponse(int material, double deformationSmooth)
{
    MaterialResponse r;
    double omega = 15.0;
    r.zeta = 0.21;
    if (material == kMaterialSoft) {
        r.zeta = 1.0;
        omega = 28.0;
    } else if (material == kMaterialRubber) {
        r.zeta = 0.29;
        omega = 23.0;
    }
    // Smoothing slows the material down, up to a third of its frequency.
    r.omega = deformationSmooth < 0.0 ? omega : omega / (1.0 + 0.5 * std::min(deformationSmooth, 1.0));
    // Here the envelope e^(-zeta omega t) has fallen to e^-6, about 0.25 %, unless the 3.5 s limit
    // cuts it earlier. Unsmoothed rubber: 6 / (0.29 x 23) = 0.90 s, hence 162 samples.
    r.window = std::min(6.0 / (r.zeta * r.omega), 3.5);
    r.samples = std::clamp(int(std::ceil(180.0 * r.window)), 64, kMaxResponseSamples);
    r.dt = r.window / r.samples;
    return r;
}

double impulseResponse(const MaterialResponse& r, double tau)
{
    // At critical damping the sine form below would divide by s = 0, so its limit is used.
    if (r.zeta >= 1.0) return r.omega * r.omega * tau * std::exp(-r.omega * tau);
    const double s = std::sqrt(1.0 - r.zeta * r.zeta);
    return (r.omega / s) * std::exp(-r.zeta * r.omega * tau) * std::sin(s * r.omega * tau);
}

double responseWeightAt(const MaterialResponse& r, double tau)
{
    return r.dt * smoothStep3(std::clamp((r.window - tau) / (0.2 * r.window), 0.0, 1.0)) * impulseResponse(r, tau);
}

double responseWeight(const MaterialResponse& r, int k) { return responseWeightAt(r, r.dt * (k + 0.5)); }

}  // namespace kinova
