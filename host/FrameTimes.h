#pragma once
// Frame times as the host compares them: equal within a tolerance, inside declared ranges.

#include <cmath>
#include <vector>

#include "ofxCore.h"

namespace kinova::host {

constexpr double timeTolerance = 1e-9;

inline bool sameTime(double a, double b) { return std::fabs(a - b) <= timeTolerance; }

inline bool covers(const std::vector<OfxRangeD>& ranges, double time)
{
    for (const auto& r : ranges)
        if (time >= r.min - timeTolerance && time <= r.max + timeTolerance) return true;
    return false;
}

}  // namespace kinova::host
