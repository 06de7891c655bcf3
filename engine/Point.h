#pragma once
// A point or offset in normalised frame coordinates (0.5, 0.5 is the frame centre).

namespace kinova {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

}  // namespace kinova
