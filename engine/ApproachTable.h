#pragma once
// The per-(approach kind, preset style) tuning of the spring approach.

namespace kinova {

struct ApproachTuning {
    double dampingTarget;    // zeta0
    double settleThreshold;  // theta: share of the settle window before the final fade
    double handoffShare;     // w: latest handoff to the loop, as a share of the settle
    double approachForce;    // F
};

// The elastic pop (5, 9) and smooth bounce (6, 10) pairs are tested first, then the kind alone.
ApproachTuning approachTuning(int kind, int style);

}  // namespace kinova
