/*
 * Counts the whole steps elapsed since `first` and returns the frame on which the current one
 * began.
 */
#include "render/HeldFrame.h"

#include <algorithm>
#include <cmath>

namespace kinova::render {

double heldFrame(double t, double first, double second, double fps, double stopFps)
{
    if (!(first <= second) || !std::isfinite(t) || !std::isfinite(first) || !std::isfinite(second)) return t;
    const double F = std::max(fps, 1.0);
    const double u = std::clamp(stopFps, 1.0, F);
    if (u >= F) return std::clamp(t, first, second);
    if (t >= second) return second;
    // The 1e-9 guards keep exact multiples on their own step.
    const double k = std::floor(std::max(t - first, 0.0) * u / F + 1e-9);
    // At 24 fps held to 10, first = 0 and t = 7 give k = 2, then floor(4.8) = 4.
    return std::clamp(first + std::floor(F * k / u + 1e-9), first, second);
}

}  // namespace kinova::render
