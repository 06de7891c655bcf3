#pragma once
// The motion of one render-settings call: plans, rigid poses and soft-body poses at any frame time, cached.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Controls.h"
#include "engine/State.h"
#include "engine/creative/Controls.h"
#include "engine/creative/Plan.h"
#include "fx/Physical.h"
#include "render/FrameRangeRule.h"
#include "render/PhysicalControls.h"
#include "render/RigidMotion.h"
#include "render/TimeCache.h"

namespace kinova::render {

// The creative controls at a host frame time.
using CreativeAt = std::function<creative::Controls(double frameTime)>;

// What every evaluation of the call shares.
struct SamplerSetup {
    FrameSpan range;           // the effect's frame range
    double fps = 24.0;         // at least 1
    double aspect = 1.0;       // width / height of the image rendered, as shown (pixel aspect applied)
    double pixelAspect = 1.0;  // the project's pixel width / height: not 1 in anamorphic projects
    double projectWidth = 0.0;
    double projectHeight = 0.0;
    bool hasKeys = false;  // some parameter is animated: plans may differ from time to time
};

// Lives for one call and is discarded with its caches; frame times are host frames, seconds are frame
// times divided by fps. Every distinct time is evaluated once.
class TapSampler {
public:
    // Resolves the base plan from the controls at `baseTime` (the frame's effective time).
    TapSampler(const SamplerSetup& setup, CreativeAt creativeAt, double baseTime);
    // Another sampler of the same call, with caches of its own: for work spread over threads.
    TapSampler(const TapSampler& call, bool freshCaches);
    TapSampler(const TapSampler&) = delete;
    TapSampler& operator=(const TapSampler&) = delete;

    const SamplerSetup& setup() const { return setup_; }
    const creative::Plan& basePlan() const { return base_; }

    // The plan's engine controls at frame time x (the base plan when nothing is animated). The
    // reference lasts until the next call.
    const Controls& planAt(double x);
    // The rigid pose at frame time x: the plan without deformation and continuous gel.
    State stateAt(double x);
    // A rigid pose with the soft-body strain of one sample, at `seconds`. In physical mode the strain of
    // a virtual deformation of amount 1 is taken when the plan shows none.
    State softStateAt(double seconds, bool physical);
    // The pose of one tap at frame time a: material response, continuous gel and exit strain.
    State tapState(double a, bool physical);
    // The strengths of the radial blur and chromatic aberration at effective time t come from the squash
    // and speed of the block over the recovery window, in parts: whether it reacts at all, the reaction
    // at recovery sample k (0 .. kPhysicalSamples - 1), and the strengths from those reactions (the
    // centre is left as it is).
    static constexpr int kPhysicalSamples = 8;
    static bool physicalActive(const PhysicalControls& controls);
    double physicalReaction(double t, const PhysicalControls& controls, int k);
    static void applyPhysicalReactions(const double (&reactions)[kPhysicalSamples], const PhysicalControls& controls,
                                       fx::Physical& physical);

private:
    // The strain of the soft sample at gel step k (start + k / 120 s), once asked for.
    struct GelStep {
        Strain strain;
        bool known = false;
    };

    Controls resolvedAt(double x);
    // planAt(x), with a virtual deformation of amount 1 in physical mode when the plan shows none. The
    // reference lasts until the next call.
    const Controls& softPlanAt(double x, bool physical);
    Strain gelStep(int64_t k, double tau, bool physical);
    RigidMotion& rigidMotion();
    void addContinuousGel(const Controls& P, double a, bool physical, State& st);

    SamplerSetup setup_;
    CreativeAt creativeAt_;
    creative::Plan base_;
    Controls baseVirtual_;  // the base plan with the physical mode's virtual deformation
    Controls scratch_;      // softPlanAt's answer when plans vary
    TimeCache<Controls> plans_;
    TimeCache<State> states_;
    TimeCache<State> softStates_[2];  // by physical flag
    // Every tap scans the gel over the same grid of times: its samples by step, for the first steps.
    std::vector<GelStep> gelSteps_[2];
    std::unique_ptr<RigidMotion> rigid_;  // the base plan's, when nothing is animated
};

}  // namespace kinova::render
