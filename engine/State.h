#pragma once
// The pose of the animated block at one time, as the engine returns it.

#include "engine/Point.h"

namespace kinova {

// Traceless strain (a, b): a stretch s along direction phi is (s cos 2phi, s sin 2phi).
struct Strain {
    double a = 0.0;
    double b = 0.0;
};

// The first ten fields (x .. pivot) are the doubles the renderer copies into its tap poses;
// keep their order.
struct State {
    double x = 0.0;
    double y = 0.0;
    double scale = 0.0;
    double angle = 0.0;  // degrees
    double opacity = 0.0;
    double progress = 0.0;  // 0 START, 1 END; 1..2 (or 1..0 when returning) during an exit
    Strain strain;          // total, exit and gel parts included
    Point pivot;            // deformation centre offset from the block position
    bool departing = false;
    Strain exitStrain;
    Strain gelStrain;
    double exitProgress = 0.0;
};

}  // namespace kinova
