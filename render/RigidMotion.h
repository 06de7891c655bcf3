#pragma once
// The rigid engine pose of one plan at any frame time, with the evaluation's set-up built once.

#include <optional>

#include "engine/Controls.h"
#include "engine/RigidPose.h"
#include "engine/State.h"

namespace kinova::render {

// Gives exactly kinova::evaluate(frame, first, last, fps, controls) for controls without deformation,
// but builds the timing, loop and path of the plan once instead of once per time.
class RigidMotion {
public:
    RigidMotion(const Controls& controls, double firstFrame, double lastFrame, double frameRate);
    RigidMotion(const RigidMotion&) = delete;
    RigidMotion& operator=(const RigidMotion&) = delete;

    State at(double frame);

private:
    Controls controls_;
    double first_;
    double fps_;
    std::optional<PoseContext> context_;
};

}  // namespace kinova::render
