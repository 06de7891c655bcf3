#pragma once
// What the poses of one evaluation share: timing, the handoff to the loop and the loop shape.

#include <array>

#include "engine/Controls.h"
#include "engine/MotionTiming.h"

namespace kinova {

// Pose channels in the order x, y, scale, angle.
using Channels = std::array<double, 4>;
enum Channel { kChannelX = 0, kChannelY = 1, kChannelScale = 2, kChannelAngle = 3 };

// One per evaluate call. The loop parameters are filled at the first pose asked for after the
// handoff and reused by every later pose of the call (the soft-body filters ask for hundreds).
struct LoopContext {
    const Controls* controls = nullptr;
    MotionTiming timing;
    bool live = false;     // the continuous movement runs
    double handoff = 0.0;  // th, from the start of the entrance (s)

    bool ready = false;
    Channels base{};          // END pose
    Channels offset0{};       // entrance pose at th minus base
    Channels rate0{};         // entrance velocity at th / omega0
    Channels residual{};      // entrance acceleration at th + offset0 omega0^2
    Channels cosAmplitude{};  // steady loop
    Channels sinAmplitude{};
    double omega0 = 0.0;       // angular frequency at the handoff
    double omegaL = 0.0;       // loop angular frequency
    double ramp = 0.0;         // R: glide from omega0 to omegaL (s)
    double blendWindow = 0.0;  // Rb: fade of the residual acceleration (s)
};

// The context of one call: live flag and handoff time; loop parameters not yet filled.
LoopContext makeLoopContext(const Controls& controls, const MotionTiming& timing);

// Whether the continuous movement runs for these controls.
bool loopIsLive(const Controls& controls);

}  // namespace kinova
