/*
 * Keeps a strain offset that follows the fed strain while it grows and stays put while it shrinks.
 */
#include "engine/GelLoad.h"

#include <algorithm>
#include <cmath>

namespace kinova {

GelLoad::GelLoad(double deformationAmount) : threshold(std::max(0.006 * deformationAmount, 0.006)) {}

void GelLoad::feed(Strain s, double elapsed)
{
    const double m = std::hypot(s.a, s.b);
    if (m > threshold && m > previous * (1.0 + kGelGrowthMargin)) {
        const double k = std::exp(-42.0 * std::clamp(elapsed, 0.0, 1.0 / kGelSampleRate));
        offset.a += (s.a - offset.a) * (1.0 - k);
        offset.b += (s.b - offset.b) * (1.0 - k);
    }
    // Stored even when nothing was loaded, so growth is measured against the preceding sample and
    // not the peak.
    previous = m;
}

}  // namespace kinova
