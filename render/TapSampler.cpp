/*
 * Computes the pose of a moving block at any frame time in layers, each built from samples of the
 * one below. Controls give a rigid pose; softStateAt adds soft-body strain using the rigid poses
 * one and two lags earlier; tapState filters soft samples through the material, then adds
 * continuous gel and exit strain. physicalReaction compares two such poses a sixtieth of a second
 * apart, and applyPhysicalReactions blends eight reactions into effect strengths. The scratch plan
 * and the gel steps are written without locks, so each thread needs a sampler of its own.
 */
#include "render/TapSampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Enumerations.h"
#include "engine/Evaluate.h"
#include "engine/GelLoad.h"
#include "engine/MaterialResponse.h"
#include "engine/MotionMath.h"
#include "engine/SoftBody.h"
#include "engine/creative/Resolve.h"

namespace kinova::render {

namespace {

bool deforms(const Controls& P) { return P.deformation && P.deformationAmount > 0.0; }

// The physical effects react to a virtual deformation even when none is shown.
void virtualDeformation(Controls& P)
{
    if (!deforms(P)) {
        P.deformation = true;
        P.deformationAmount = 1.0;
    }
}

// floor(v) as a step index, kept within [-1, limit + 1] so that no conversion overflows; the gel scan
// only compares it with its step counter, which never passes limit.
int64_t stepIndex(double v, int64_t limit)
{
    // Written as a negated comparison so that NaN also ends here instead of reaching the integer
    // conversion.
    if (!(v > -1.0)) return -1;
    if (v >= static_cast<double>(limit + 1)) return limit + 1;
    return static_cast<int64_t>(std::floor(v));
}

Strain plus(Strain l, Strain r) { return {l.a + r.a, l.b + r.b}; }
Strain minus(Strain l, Strain r) { return {l.a - r.a, l.b - r.b}; }
Strain times(Strain s, double k) { return {s.a * k, s.b * k}; }

}  // namespace

TapSampler::TapSampler(const SamplerSetup& setup, CreativeAt creativeAt, double baseTime)
    : setup_(setup),
      creativeAt_(std::move(creativeAt)),
      plans_(setup.hasKeys ? 4096 : 16),
      states_(16384),
      softStates_{TimeCache<State>(4096), TimeCache<State>(4096)}
{
    const double clip = (setup_.range.max - setup_.range.min) / setup_.fps;
    base_ = creative::resolve(creativeAt_(baseTime), clip, setup_.fps, setup_.projectWidth, setup_.projectHeight);
    // The aspect must be set before the copy below, or physical mode would deform with a different
    // one.
    base_.controls.aspect = setup_.aspect;
    baseVirtual_ = base_.controls;
    virtualDeformation(baseVirtual_);
}

// The flag's value is ignored: it only tells this constructor from the deleted copy. The resolved
// base plan is reused, while the gel steps and the rigid motion start empty and are filled on
// demand.
TapSampler::TapSampler(const TapSampler& call, bool)
    : setup_(call.setup_),
      creativeAt_(call.creativeAt_),
      base_(call.base_),
      baseVirtual_(call.baseVirtual_),
      plans_(setup_.hasKeys ? 1024 : 16),
      states_(4096),
      softStates_{TimeCache<State>(1024), TimeCache<State>(1024)}
{
}

Controls TapSampler::resolvedAt(double x)
{
    const double clip = (setup_.range.max - setup_.range.min) / setup_.fps;
    Controls c =
        creative::resolve(creativeAt_(x), clip, setup_.fps, setup_.projectWidth, setup_.projectHeight).controls;
    c.aspect = setup_.aspect;
    return c;
}

const Controls& TapSampler::planAt(double x)
{
    // Without keys one plan serves all times, so plans_ is never touched and can stay small.
    if (!setup_.hasKeys) return base_.controls;
    if (const Controls* hit = plans_.find(x)) return *hit;
    return plans_.insert(x, resolvedAt(x));
}

const Controls& TapSampler::softPlanAt(double x, bool physical)
{
    if (!setup_.hasKeys) return physical ? baseVirtual_ : base_.controls;
    // A copy, because the virtual deformation must not leak into the cached plan that non-physical
    // samples read.
    scratch_ = planAt(x);
    if (physical) virtualDeformation(scratch_);
    return scratch_;
}

RigidMotion& TapSampler::rigidMotion()
{
    // Built on first use and only for unkeyed plans, where a single set-up holds for the whole
    // range.
    if (!rigid_) {
        Controls rigid = base_.controls;
        rigid.deformation = false;
        rigid.gelContinuous = false;
        rigid_ = std::make_unique<RigidMotion>(rigid, setup_.range.min, setup_.range.max, setup_.fps);
    }
    return *rigid_;
}

State TapSampler::stateAt(double x)
{
    if (const State* hit = states_.find(x)) return *hit;
    State st;
    if (!setup_.hasKeys) {
        st = rigidMotion().at(x);
    } else {
        // Both parts are switched off on a copy: softStateAt and addContinuousGel add them later,
        // from several of these rigid poses.
        Controls P = planAt(x);
        P.deformation = false;
        P.gelContinuous = false;
        st = evaluate(x, setup_.range.min, setup_.range.max, setup_.fps, P);
    }
    return states_.insert(x, st);
}

State TapSampler::softStateAt(double seconds, bool physical)
{
    TimeCache<State>& cache = softStates_[physical ? 1 : 0];
    if (const State* hit = cache.find(seconds)) return *hit;
    const double x = seconds * setup_.fps;
    // P refers to the base plan or to scratch_, never to a cache entry. The stateAt calls below
    // may insert plans but leave scratch_ alone, so P stays valid; calling softPlanAt among them
    // would overwrite it.
    const Controls& P = softPlanAt(x, physical);
    State st = stateAt(x);
    if (deforms(P)) {
        const double lag = softBodyLag(P) * setup_.fps;
        const State one = stateAt(x - lag);
        const State two = stateAt(x - 2.0 * lag);
        applySoftBody(st, one, two, P);
    }
    return cache.insert(seconds, st);
}

State TapSampler::tapState(double a, bool physical)
{
    Controls P = planAt(a);
    const bool J = deforms(P);
    // RigidMotion::at has already added the exit strain to this pose; the sum at the end would add
    // it a second time.
    if (!physical && !J) return stateAt(a);
    if (physical && !J) virtualDeformation(P);

    const double fps = setup_.fps;
    State st = softStateAt(a / fps, physical);
    const double cap = strainCap(P);

    // The material's response to the strain.
    if (P.material == kMaterialRigid) {
        st.strain = {};
        st.pivot = {};
    } else {
        // The cartoon car deforms only over the braking at the end of its travel, read one lag later.
        double lag = 0.0;
        const double c = cartoonGate(st, P, lag);
        if (c <= 0.0) {
            st.strain = {};  // the pivot stays
        } else {
            // Samples from other times are masked against the tap's own state, so a snapshot is
            // kept apart from st, which is rewritten below.
            const State current = st;
            auto masked = [&](double s) { return maskedStrain(softStateAt(s, physical), current); };
            const double t0 = a / fps + lag;
            Strain s;
            if (P.material == kMaterialClassic) {
                // With no lag, t0 is the tap's own time and st already holds that soft sample.
                s = lag > 0.0 ? masked(t0) : st.strain;
                s = smoothClassic(s, P.deformationSmooth, t0, masked);
            } else {
                s = limitLength(filterStrain(materialResponse(P.material, P.deformationSmooth), t0, masked), cap);
            }
            st.strain = times(s, c);
        }
    }

    // The gel comes after the material response and before the exit strain, so that gelStrain
    // records the gel's share alone.
    addContinuousGel(P, a, physical, st);

    st.strain = plus(st.exitStrain, st.strain);
    if (st.departing) st.strain = limitLength(st.strain, cap);
    return st;
}

// Replays the soft strain from the start of the range up to the tap on a fixed grid, feeding each
// step to a GelLoad, and adds the resulting offset to the pose.
void TapSampler::addContinuousGel(const Controls& P, double a, bool physical, State& st)
{
    if (!P.gelContinuous || P.material != kMaterialJelly || !deforms(P)) return;
    const FrameSpan& range = setup_.range;
    const double fps = setup_.fps;
    const double s = a / fps;
    const double start = range.min / fps;
    if (s <= start || P.gelForce <= 0.0) return;

    const double now = std::min(range.max / fps, s);
    const double exitStart = range.max / fps - P.margin - P.exitTime;
    // A still block on an unanimated plan loads nothing during its rest.
    const bool still = !setup_.hasKeys && P.movement == kMovementStill && !P.manual;
    const double restPlus4 = start + P.delay + P.arrival + P.settle + 4.0;
    const double step = 1.0 / kGelSampleRate;
    // Rounded up so that the last step may be partial. At 120 steps a second, 0.02 s is 2.4 steps
    // and gives 3, the last sampled at now itself.
    const double steps = std::ceil((now - start) / step);

    GelLoad gel(P.deformationAmount);
    if (steps >= 1.0) {
        // Scans longer than the counter can hold are cut there; a day of frames needs ten million steps.
        const int64_t N = steps < 9.0e15 ? static_cast<int64_t>(steps) : static_cast<int64_t>(9.0e15);
        // One less than the target step, because the loop's increment follows the jump. An exit
        // 10.004 s after the start lies at step 1200.48: the jump sets 1199, step 1200 is still
        // rest, and 1201 is the first one fed.
        const int64_t jumpToNow = stepIndex((std::min(now, exitStart) - start) / step, N) - 1;
        const int64_t jumpToExit = stepIndex((exitStart - start) / step, N) - 1;
        for (int64_t k = 1;; ++k) {
            const double grid = start + static_cast<double>(k) * step;
            const double tau = std::min(now, grid);
            if (still && tau > restPlus4 && tau < exitStart && P.usage != kUsageExit) {
                if (now < exitStart) break;  // a still rest changes nothing
                // The maximum keeps k from moving backwards; without it a rest step past the
                // target would be revisited forever.
                k = std::max(k, jumpToExit);
            } else if (still && P.usage == kUsageExit && tau < exitStart) {
                // An exit-only block rests on END until it leaves.
                k = std::max(k, jumpToNow);
                if (tau >= now) break;
            } else {
                // Grid steps are shared by every tap's scan; only the last, partial one is not.
                const Strain sample = grid <= now ? gelStep(k, tau, physical) : softStateAt(tau, physical).strain;
                // The second argument is the time from the step's beginning to now: 0.02, 0.0117
                // and 0.0033 s for the three steps of a 0.02 s scan.
                gel.feed(sample, now - (start + static_cast<double>(k - 1) * step));
            }
            if (k >= N) break;
        }
    }

    const double g = clamp01(P.gelForce);
    const Strain loaded = limitLength(plus(st.strain, times(gel.offset, g)), strainCap(P));
    // The gel's share is measured after the cap. Along one axis, strain 0.2 plus offset 0.3 under
    // a cap of 0.4 leaves a share of 0.2, which physicalReaction later subtracts.
    st.gelStrain = minus(loaded, st.strain);
    st.strain = loaded;
}

// Valid only for whole grid steps, where tau follows from k; a partial step stored here would give
// later taps the wrong strain.
Strain TapSampler::gelStep(int64_t k, double tau, bool physical)
{
    // Grid steps beyond this go through the time cache like any other sample.
    constexpr int64_t kIndexedSteps = int64_t(1) << 18;
    if (k >= kIndexedSteps) return softStateAt(tau, physical).strain;
    std::vector<GelStep>& steps = gelSteps_[physical ? 1 : 0];
    const std::size_t i = static_cast<std::size_t>(k);
    // Grown before the reference is taken. softStateAt never comes back to gelStep, so the vector
    // cannot move while g is in use.
    if (i >= steps.size()) steps.resize(std::max(i + 1, steps.size() * 2));
    GelStep& g = steps[i];
    if (!g.known) {
        g.strain = softStateAt(tau, physical).strain;
        g.known = true;
    }
    return g.strain;
}

bool TapSampler::physicalActive(const PhysicalControls& pc)
{
    return (pc.radialBlur && pc.radialAmount > 0.0) || (pc.chromaticAberration && pc.chromaticAmount > 0.0);
}

namespace {

// Weight of recovery sample k at x = k / 8: (1 - x)^2 e^(-3x); the ninth, at x = 1, weighs nothing.
double physicalWeight(int k)
{
    const double x = k / 8.0;
    return (1.0 - x) * (1.0 - x) * std::exp(-3.0 * x);
}

}  // namespace

// Looks back k eighths of the recovery window: a recovery of 0.2 gives 0.6 s, so k = 4 reads 0.3 s
// before t.
double TapSampler::physicalReaction(double t, const PhysicalControls& pc, int k)
{
    const double fps = setup_.fps;
    const double aspect = setup_.aspect;
    const double rec = pc.physicalRecovery;
    // The effects die away over the recovery time: 0.06 s at the shortest, 1.8 s at the longest.
    const double back = rec < 0.02 ? -0.06 : -3.0 * std::min(rec, 0.6);
    const double s = t / fps + back * (k / 8.0);
    const State A = tapState(s * fps, true);
    const State B = tapState((s - 1.0 / 60.0) * fps, true);
    // The squash without the part the continuous gel keeps.
    const double f = std::hypot(A.strain.a - A.gelStrain.a, A.strain.b - A.gelStrain.b);
    // Differences over 1/60 s times 60 are rates per second, whatever the frame rate; aspect puts
    // x in heights like y. A move of 0.02 heights gives 1.2 a second and M = 0.3.
    const double M = 0.25 * std::hypot(aspect * (A.x - B.x), A.y - B.y) * 60.0 +
                     0.12 * std::fabs(A.scale - B.scale) * 60.0 + 0.1 * std::fabs(A.angle - B.angle) * 60.0 / 180.0;
    // Speed amplifies the squash, but without squash D is 0. With f = 0.1 and M = 0.3, D is 1.1; D
    // / (D + 1) keeps it below 1, here 0.52, and Mn is 0.23.
    const double D = (f / 0.1) * (2.0 * M + 0.5);
    const double Dn = D / (D + 1.0);
    const double Mn = M / (M + 1.0);
    switch (pc.physicalReaction) {
    case kReactionSquash: return Dn;
    case kReactionSpeed: return Mn;
    // Either reaction alone can drive the result, and together they stay below 1: 0.52 and 0.23
    // give 0.63.
    default: return 1.0 - (1.0 - Dn) * (1.0 - Mn);
    }
}

void TapSampler::applyPhysicalReactions(const double (&reactions)[kPhysicalSamples], const PhysicalControls& pc,
                                        fx::Physical& physical)
{
    const bool radialOn = pc.radialBlur && pc.radialAmount > 0.0;
    const bool chromaticOn = pc.chromaticAberration && pc.chromaticAmount > 0.0;
    if (!radialOn && !chromaticOn) return;
    double sum = 0.0;
    double W = 0.0;
    for (int k = 0; k < kPhysicalSamples; ++k) {
        const double w = physicalWeight(k);
        sum += w * reactions[k];
        W += w;
    }
    // Dividing by the summed weights makes this a weighted mean, so eight equal reactions give
    // back their own value.
    const double I = std::clamp(sum / W, 0.0, 1.0);
    // Below the threshold nothing is written and the caller's strengths stay as they were; above
    // it, an effect that is off is set to 0.
    if (I > 1e-7) {
        // Amounts are percentages and gain nothing past 100. With I = 0.5 and an amount of 50 the
        // radial strength is 0.1125.
        physical.radial =
            radialOn ? static_cast<float>(I * 0.45 * std::clamp(pc.radialAmount / 100.0, 0.0, 1.0)) : 0.0f;
        physical.chromatic =
            chromaticOn ? static_cast<float>(I * 0.15 * std::clamp(pc.chromaticAmount / 100.0, 0.0, 1.0)) : 0.0f;
    }
}

}  // namespace kinova::render
