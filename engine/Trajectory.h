#pragma once
// The entrance followed by the continuous movement, and the rest pose held before an exit.

#include "engine/Controls.h"
#include "engine/LoopContext.h"
#include "engine/State.h"

namespace kinova {

struct Trajectory {
    // The entrance at t (s from its start), replaced after the handoff by the continuous
    // movement, which starts with the entrance's value, velocity and acceleration.
    static State forward(LoopContext& context, double t);

    // The exit-only usage: the block rests on END with the loop growing from rest; t counts
    // from the start of the clip.
    static State departureHold(const Controls& controls, bool live, double t);
};

}  // namespace kinova
