#pragma once
// The continuous gel's memory: it keeps the strain it was loaded with while the strain grew.

#include "engine/State.h"

namespace kinova {

// Gel samples are taken every 1/120 s.
constexpr double kGelSampleRate = 120.0;

struct GelLoad {
    double threshold;     // max(0.006 x deformationAmount, 0.006)
    Strain offset;        // the strain kept so far
    double previous = 0.0;  // length of the last sample's strain

    explicit GelLoad(double deformationAmount);

    // Feeds one sample: while its strain is above the threshold and growing, the offset moves
    // toward it by 1 - e^(-42 x elapsed), elapsed being the time from the sample to now limited
    // to one sample step.
    void feed(Strain sample, double elapsed);
};

}  // namespace kinova
