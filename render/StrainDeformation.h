#pragma once
// The deformation a pose's strain stands for: its matrix, and where it moves the block's centre.

#include "render/RenderSettings.h"

namespace kinova::render {

// E = exp([[a, b], [b, -a]]) for the strain (a, b): symmetric, with determinant 1.
struct StrainMatrix {
    double e00, e01, e11;  // e10 = e01
};

StrainMatrix strainExponential(const TapPose& pose);

// Where the block's centre lands when E deforms it about the pose's pivot, normalised; the work is in
// isotropic units, x in heights through `aspect`.
void pivotCentre(const TapPose& pose, const StrainMatrix& E, double aspect, double& x, double& y);

}  // namespace kinova::render
