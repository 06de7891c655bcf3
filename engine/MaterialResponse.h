#pragma once
// How a material answers to the strain: the damped-spring filter and the classic smoothing.

#include <cmath>

#include "engine/Controls.h"
#include "engine/State.h"

namespace kinova {

// The response filter of "Souple" (critically damped), "Caoutchouc" and "Gelee" (ringing).
struct MaterialResponse {
    double zeta = 1.0;    // damping ratio
    double omega = 0.0;   // natural frequency after smoothing (rad/s)
    double window = 0.0;  // W (s)
    int samples = 0;      // n, 64..640
    double dt = 0.0;      // W / n
};

constexpr int kMaxResponseSamples = 640;

// Whether the material uses the response filter (materials 2, 3 and 4).
bool hasResponseFilter(int material);

// Filter constants of a material; any material but 2 and 3 takes the "Gelee" row.
MaterialResponse materialResponse(int material, double deformationSmooth);

// Impulse response h(tau) of the filter.
double impulseResponse(const MaterialResponse& response, double tau);

// Weight of the sample at tau: dt x the fade of the window's last 20 % x h(tau).
double responseWeightAt(const MaterialResponse& response, double tau);

// Weight of sample k, taken at tau = dt (k + 0.5).
double responseWeight(const MaterialResponse& response, int k);

// The filtered strain at time t0: the weighted mean of strainAt(t0 - tau) over the window
// (divided by the weight sum when that exceeds 0.1). strainAt maps a time to a Strain.
template <class StrainAt>
Strain filterStrain(const MaterialResponse& response, double t0, StrainAt&& strainAt)
{
    double sumW = 0.0;
    double sumA = 0.0;
    double sumB = 0.0;
    for (int k = 0; k < response.samples; ++k) {
        const double w = responseWeight(response, k);
        const Strain s = strainAt(t0 - response.dt * (k + 0.5));
        sumW += w;
        sumA += w * s.a;
        sumB += w * s.b;
    }
    if (std::fabs(sumW) > 0.1) {
        sumA /= sumW;
        sumB /= sumW;
    }
    return {sumA, sumB};
}

// The classic material's smoothing: current moves toward the mean of itself (weight 1) and
// eleven earlier samples over 0.18 sigma s, weights (1 - k/12)^2, by the fraction sigma.
// No smoothing when deformationSmooth is not finite or not positive.
template <class StrainAt>
Strain smoothClassic(Strain current, double deformationSmooth, double t0, StrainAt&& strainAt)
{
    if (!std::isfinite(deformationSmooth)) return current;
    const double sigma = deformationSmooth < 1.0 ? deformationSmooth : 1.0;
    if (!(sigma > 0.0)) return current;
    double a = current.a;
    double b = current.b;
    double weights = 1.0;
    for (int k = 1; k <= 11; ++k) {
        const double i = k / 12.0;
        const double w = (1.0 - i) * (1.0 - i);
        const Strain s = strainAt(t0 - 0.18 * sigma * i);
        a += w * s.a;
        b += w * s.b;
        weights += w;
    }
    return {current.a + sigma * (a / weights - current.a), current.b + sigma * (b / weights - current.b)};
}

}  // namespace kinova
