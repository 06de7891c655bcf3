/*
 * Turns a strain into its matrix and finds the centre that keeps the pivot fixed.
 */
#include "render/StrainDeformation.h"

#include <cmath>

namespace kinova::render {

StrainMatrix strainExponential(const TapPose& pose)
{
    const double a = pose.strain.a;
    const double b = pose.strain.b;
    const double L = std::hypot(a, b);
    // sinh(L) / L, by its series near 0.
    const double g = L > 1e-8 ? std::sinh(L) / L : 1.0 + L * L / 6.0;
    // For b = 0 and a > 0, g * a is sinh(a), so e00 = e^a and e11 = e^-a.
    const double c = std::cosh(L);
    return StrainMatrix{c + g * a, g * b, c - g * a};
}

void pivotCentre(const TapPose& pose, const StrainMatrix& E, double aspect, double& x, double& y)
{
    const double ax = pose.pivot.x;
    const double ay = pose.pivot.y;
    x = pose.x + ax - E.e00 * ax - E.e01 * ay / aspect;
    y = pose.y + ay - E.e01 * ax * aspect - E.e11 * ay;
}

}  // namespace kinova::render
