#pragma once
// The per-time rigid pose of one evaluation: phase choice, path offset and exit.

#include "engine/Controls.h"
#include "engine/LoopContext.h"
#include "engine/MotionPath.h"
#include "engine/MotionTiming.h"
#include "engine/State.h"

namespace kinova {

// Everything one evaluate call builds once and shares across the poses it asks for.
struct PoseContext {
    PoseContext(const Controls& controls, double clipDuration, double frameRate);
    PoseContext(const PoseContext&) = delete;
    PoseContext& operator=(const PoseContext&) = delete;

    const Controls& controls;
    MotionTiming timing;
    LoopContext loop;
    MotionPath path;      // invalid unless the path is enabled
    double exitDuration;  // E, at least 0.001 s
    double exitStart;     // xs, from the start of the clip (s)

    // The motion at the exit start, filled by the first exit pose of the call.
    bool exitReady = false;
    Channels exitValue{};
    Channels exitVelocity{};
    Channels exitAcceleration{};
    double exitOpacity = 0.0;
};

// The rigid pose at x seconds from the start of the clip (no soft body, exit strain apart).
State rigidPose(PoseContext& context, double x);

// The motion an exit leaves from (entrance and loop, or the hold on END), path included.
State preExitPose(PoseContext& context, double x);

}  // namespace kinova
