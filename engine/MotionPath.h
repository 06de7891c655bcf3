#pragma once
// The curved START-to-END path: a cubic Bezier walked at constant speed.

#include <array>

#include "engine/Controls.h"
#include "engine/Point.h"

namespace kinova {

struct PathSample {
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;  // offset from the end tangent (degrees); 0 at END
};

// Built from one Controls, which it points at and must not outlive. Lives for one evaluation.
struct MotionPath {
    static constexpr int kSegments = 64;

    // An unbuilt, invalid path (no path offset anywhere).
    MotionPath() = default;
    // Builds the arc table; valid when the controls enable the path.
    explicit MotionPath(const Controls& controls);

    // Point and angle offset at progress p; beyond 0 or 1 the path continues straight along
    // the start or end tangent.
    PathSample sample(double p) const;
    // The Bezier point at parameter u.
    Point at(double u) const;

    const Controls* controls = nullptr;
    std::array<double, kSegments + 1> length{};  // cumulative arc length, height units
    std::array<double, kSegments + 1> angle{};   // tangent angle (degrees), unwrapped
    bool valid = false;
};

}  // namespace kinova
