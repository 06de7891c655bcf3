#include "render/ComposeSettings.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Enumerations.h"
#include "engine/MaterialResponse.h"
#include "fx/ShockAt.h"
#include "plugin/catalogue/BlurQuality.h"
#include "render/StrainDeformation.h"

namespace kinova::render {

static_assert(creative::blurTapCounts.back() == kMaxTaps, "a frame holds the taps of the finest quality");

namespace {

// A project dimension truncated to whole pixels; values an int cannot hold become 0.
int wholePixels(double v)
{
    // Written as a negated range test so that NaN also gives 0.
    if (!(v > static_cast<double>(INT_MIN) && v < static_cast<double>(INT_MAX))) return 0;
    return static_cast<int>(v);
}

}  // namespace

double shutterFrames(bool stopped, bool motionBlur, double a)
{
    if (stopped || !motionBlur) return 0.0;
    // 180 degrees give 0.5 frame, and 900 is capped at 720, giving 2. NaN fails the comparison and
    // gives 0.
    return a >= 0.0 ? std::min(a, 720.0) / 360.0 : 0.0;
}

int32_t tapCount(double h, int32_t blurSamples)
{
    if (!(h > 0.0)) return 1;
    // Any value but the first two options takes the finest quality.
    const int option = (blurSamples == 0 || blurSamples == 1) ? blurSamples : 2;
    return creative::blurTapCounts[option];
}

double tapTime(double t, double h, int i, int n)
{
    // With t = 10, h = 0.5 and n = 4 the times are 9.5, 9.67, 9.83 and 10. A single tap lands on t
    // itself, and the special case avoids 0/0.
    const double f = n == 1 ? 1.0 : static_cast<double>(i) / (n - 1);
    return t - h * (1.0 - f);
}

void physicalCenter(const TapPose& pose, double aspect, float& centerX, float& centerY)
{
    // 16/9 becomes 1.77778; the lower bound of one step keeps a tiny aspect from rounding to zero.
    const double Q = std::max(std::round(aspect * 100000.0), 1.0) / 100000.0;
    double x = 0.0, y = 0.0;
    pivotCentre(pose, strainExponential(pose), Q, x, y);
    centerX = static_cast<float>(x);
    centerY = static_cast<float>(y);
}

RenderSettings composeRenderSettings(double t, bool stopped, const FrameControls& controls, TapSampler& sampler,
                                     const fx::RowExecutor* threads)
{
    RenderSettings s;
    s.glow = controls.glow;

    const double h = shutterFrames(stopped, controls.motionBlur, controls.shutterAngle);
    s.samples = tapCount(h, controls.blurSamples);
    s.tapsExplicit = true;
    s.edgeMode = controls.edgeMode;

    const SamplerSetup& setup = sampler.setup();
    s.pixelAspect = setup.pixelAspect;
    const Controls& plan = sampler.basePlan().controls;
    fx::Shock shock = controls.shock;
    // An exit-only usage has no arrival, and a manual workflow no timed impact.
    if (plan.usage == kUsageExit || plan.manual) shock.shockEnabled = false;
    // The impact is timed at the arrival, counted from the start of the range.
    const double impact = setup.range.min / setup.fps + plan.delay + plan.arrival;
    const int pw = wholePixels(setup.projectWidth);
    const int ph = wholePixels(setup.projectHeight);

    // The jobs: one per tap, then one per recovery sample of the physical strength.
    const int taps = s.samples;
    const bool physical = TapSampler::physicalActive(controls.physical);
    const int jobs = taps + (physical ? TapSampler::kPhysicalSamples : 0);
    double times[kMaxTaps];
    for (int i = 0; i < taps; ++i) times[i] = tapTime(t, h, i, taps);
    State poses[kMaxTaps];
    double reactions[TapSampler::kPhysicalSamples] = {};
    auto run = [&](TapSampler& on, int job) {
        if (job < taps) {
            poses[job] = on.tapState(times[job], false);
        } else {
            reactions[job - taps] = on.physicalReaction(t, controls.physical, job - taps);
        }
    };
    // Only the response filters cost enough to be worth threads.
    const bool spread = threads != nullptr && !setup.hasKeys && jobs > 1 && hasResponseFilter(plan.material) &&
                        (plan.deformation || physical);
    if (spread) {
        threads->forRows(jobs, jobs, [&](int begin, int end) {
            TapSampler band(sampler, true);
            for (int job = begin; job < end; ++job) run(band, job);
        });
    } else {
        for (int job = 0; job < jobs; ++job) run(sampler, job);
    }

    for (int i = 0; i < taps; ++i) {
        s.poses[i] = tapPoseOf(poses[i]);
        s.shocks[i] = fx::shockAt(times[i] / setup.fps, impact, plan.endPoint.x, plan.endPoint.y, pw, ph, shock);
    }
    if (physical) TapSampler::applyPhysicalReactions(reactions, controls.physical, s.physical);
    s.firstPose = s.poses[0];
    s.lastPose = s.poses[s.samples - 1];
    physicalCenter(s.lastPose, setup.aspect, s.physical.centerX, s.physical.centerY);
    return s;
}

}  // namespace kinova::render
