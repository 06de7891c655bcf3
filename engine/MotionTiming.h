#pragma once
// The effective timing of one evaluation.

#include <cstdint>

namespace kinova {

struct MotionTiming {
    double duration = 0.0;  // clip duration, at least one frame (s)
    double delay = 0.0;     // start of the entrance (s)
    double margin = 0.0;    // time kept after the exit (s)
    double arrival = 0.0;   // at least 0.001 s
    double settle = 0.0;    // 0 when no spring approach applies
    double peakTime = 0.0;
    int32_t approach = 0;  // approach kind in force, 0 for plain easing
};

}  // namespace kinova
