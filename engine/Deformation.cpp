/*
 * Turns the motion of the rigid pose into a strain on the block. Each soft sample compares the
 * pose at one time with two earlier ones, and deformedPose passes such samples through the cartoon
 * gate and then through either the material's filter or the classic smoothing. addContinuousGel
 * works on a pose whose strain is already set, replaying the clip up to the current time in fixed
 * steps to load the gel. Nothing is carried over from an earlier frame's gel; the context supplies
 * the controls and timing.
 */
#include "engine/Deformation.h"

#include <algorithm>
#include <cmath>

#include "engine/Enumerations.h"
#include "engine/GelLoad.h"
#include "engine/MaterialResponse.h"
#include "engine/SoftBody.h"

namespace kinova {

State softSample(PoseContext& ctx, double x, double lag)
{
    State p = rigidPose(ctx, x);
    const State p1 = rigidPose(ctx, x - lag);
    const State p2 = rigidPose(ctx, x - 2.0 * lag);
    applySoftBody(p, p1, p2, ctx.controls);
    return p;
}

State deformedPose(PoseContext& ctx, double t)
{
    const Controls& c = ctx.controls;
    const double lag = softBodyLag(c);
    State P = softSample(ctx, t, lag);

    if (c.material == kMaterialRigid) {
        // Never deforms (the plan already switches its deformation off).
        P.strain = {};
        P.pivot = {};
        return P;
    }

    double shift = 0.0;
    const double F = cartoonGate(P, c, shift);
    // A closed gate returns before any filter sampling is done.
    if (F <= 0.0) {
        P.strain = {};  // the pivot stays
        return P;
    }
    const double t0 = t + shift;
    // Every sample is masked by P, the pose at t, and not by the pose at x, so P must stay
    // unchanged until the filtering is done.
    auto strainAt = [&](double x) { return maskedStrain(softSample(ctx, x, lag), P); };

    Strain s;
    if (hasResponseFilter(c.material)) {
        s = limitLength(filterStrain(materialResponse(c.material, c.deformationSmooth), t0, strainAt), strainCap(c));
    } else {
        // Without a positive shift the strain already in P serves, which saves another three rigid
        // poses.
        const Strain current = shift > 0.0 ? strainAt(t0) : P.strain;
        s = smoothClassic(current, c.deformationSmooth, t0, strainAt);
    }
    P.strain = {F * s.a, F * s.b};
    return P;
}

void addContinuousGel(PoseContext& ctx, double t, State& pose)
{
    const Controls& c = ctx.controls;
    // Written as a negation so that a NaN time also leaves the pose alone.
    if (!c.gelContinuous || c.material != kMaterialJelly || !c.deformation || c.deformationAmount <= 0.0 ||
        !(t > 0.0) || c.gelForce <= 0.0)
        return;

    constexpr double kRate = kGelSampleRate;
    const double duration = ctx.timing.duration;
    const double tm = std::min(duration, t);
    const double steps = std::ceil(tm * kRate);
    if (!(steps >= 1.0)) return;
    // The cap keeps the cast within the range of long long.
    const long long n = steps < 4e18 ? (long long)steps : (long long)4e18;

    const double lag = softBodyLag(c);
    const double xe = duration - c.margin - c.exitTime;
    const bool still = c.movement == kMovementStill && !c.manual;
    const double holdAfter = c.delay + c.arrival + c.settle + 4.0;
    // Jumps are worked out in doubles and land at most on n, whatever the clip length.
    auto jumpTo = [n](long long j, double target) {
        // The result is never below j, so the loop always advances; a NaN target goes to n and
        // ends it.
        if (!(target < double(n))) return n;
        if (target <= double(j)) return j;
        return (long long)target;
    };

    GelLoad gel(c.deformationAmount);
    for (long long j = 1; j <= n; ++j) {
        const double h = std::min(j / kRate, tm);
        if (still && c.usage != kUsageExit && holdAfter < h && h < xe) {
            // A still hold long after the settle changes nothing until the exit.
            if (tm < xe) break;
            // The jump stops one step short because ++j follows. With xe * kRate = 500.4 it lands
            // on 499, step 500 is still before xe and jumps nowhere, and step 501 is the next one
            // fed.
            j = jumpTo(j, std::floor(xe * kRate) - 1.0);
        } else if (still && c.usage == kUsageExit && h < xe) {
            if (tm <= h) break;
            j = jumpTo(j, std::floor(std::min(tm, xe) * kRate) - 1.0);
        } else {
            gel.feed(softSample(ctx, h, lag).strain, tm - (j - 1) / kRate);
        }
    }

    const double g = std::clamp(c.gelForce, 0.0, 1.0);
    const Strain before = pose.strain;
    const Strain after = limitLength({before.a + g * gel.offset.a, before.b + g * gel.offset.b}, strainCap(c));
    // Records what the cap let through, not the raw gel offset.
    pose.gelStrain = {after.a - before.a, after.b - before.b};
    pose.strain = after;
}

}  // namespace kinova
