/*
 * Looks up spring tuning by approach kind, with two kind and style pairs overriding the kind's
 * row.
 */
#include "engine/ApproachTable.h"

#include "engine/Enumerations.h"

namespace kinova {

ApproachTuning approachTuning(int kind, int style)
{
    if (kind == kApproachElastic && style == kStyleElasticPop) return {0.31, 0.86, 0.74, 0.92};
    if (kind == kApproachRebound && style == kStyleSmoothBounce) return {0.62, 0.74, 0.62, 0.68};
    switch (kind) {
    case kApproachNatural: return {0.82, 0.72, 0.60, 0.42};
    case kApproachElastic: return {0.28, 0.84, 0.72, 0.95};
    case 3: return {0.68, 0.78, 0.66, 0.65};
    // A rebound approach in another style has no case and lands here, as does kind 0.
    default: return {0.46, 0.78, 0.66, 0.82};
    }
}

}  // namespace kinova
