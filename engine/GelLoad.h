#pragma once
// The continuous gel's memory: it keeps the strain it was loaded with while the strain grew.

#include "engine/State.h"

namespace kinova {

// Gel samples are taken every 1/120 s.
constexpr double kGelSampleRate = 120.0;

// A sample counts as growing only when its strain is longer than the previous one by more than
// this share of it. A saturated strain keeps its length to within a few ulps (about 1e-16
// relative) from one sample to the next, and those rounding steps must not load the gel; a real
// load grows far faster than a billionth per 1/120 s.
constexpr double kGelGrowthMargin = 1e-9;

struct GelLoad {
    double threshold;       // max(0.006 x deformationAmount, 0.006)
    Strain offset;          // the strain kept so far
    double previous = 0.0;  // length of the last sample's strain

    explicit GelLoad(double deformationAmount);

    // Feeds one sample: while its strain is above the threshold and growing (by more than
    // kGelGrowthMargin), the offset moves
    // toward it by 1 - e^(-42 x elapsed), elapsed being the time from the sample to now limited
    // to one sample step.
    void feed(Strain sample, double elapsed);
};

}  // namespace kinova
