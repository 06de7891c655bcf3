#include "engine/creative/Resolve.h"

#include <algorithm>
#include <cmath>

#include "engine/Entrance.h"
#include "engine/Enumerations.h"
#include "engine/MotionMath.h"
#include "engine/Settle.h"
#include "engine/creative/BuiltinPresets.h"

namespace kinova::creative {

namespace {

// The engine's own guards on values the panel bounds more tightly. The host range is the panel's;
// a host that ignores ranges, keys or an edited preset file can still bring larger values, which
// pass unchanged up to these limits so the panel's extremes are never altered, and are bounded
// beyond them so the time laws stay finite.
constexpr double kMaxAngle = 1440.0;          // degrees, four turns (the panel shows -720..720)
constexpr double kMaxArrival = 20.0;          // s (the panel shows 0.05..10)
constexpr double kMaxMarginTime = 86400.0;    // s, a day: delay and margin (the panel shows 0..30)
constexpr double kMaxClip = 86400.0;          // s, a day of clip
constexpr double kMaxOffsetPixels = 32768.0;  // the 2D parameters' host range

// v limited to [lo, hi], or fallback when v is not finite.
double limited(double v, double lo, double hi, double fallback)
{
    // The finite test has to come first, because std::clamp would pass a NaN through. Infinity
    // also takes the fallback and not the nearer limit: a rebound of infinity gives 35, not 200.
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

struct Frame {
    double width;
    double height;

    // Normalised point of a pixel offset from the frame centre.
    kinova::Point point(const Vec2& offset, const Vec2& fallback) const
    {
        return {0.5 + limited(offset.x, -kMaxOffsetPixels, kMaxOffsetPixels, fallback.x) / width,
                0.5 + limited(offset.y, -kMaxOffsetPixels, kMaxOffsetPixels, fallback.y) / height};
    }
    // Normalised size of a pixel offset (no centre).
    kinova::Point offset(const Vec2& offset, const Vec2& fallback) const
    {
        return {limited(offset.x, -kMaxOffsetPixels, kMaxOffsetPixels, fallback.x) / width,
                limited(offset.y, -kMaxOffsetPixels, kMaxOffsetPixels, fallback.y) / height};
    }
};

// START for a generated gesture of size w around END, by preset style.
void generatedStart(kinova::Controls& k, int style, double w)
{
    const double S = k.endScale;  // every generated size is a share of the END size
    const double a = k.aspect;    // sideways offsets are given in frame heights
    k.startPoint = k.endPoint;
    k.startScale = S;
    k.startAngle = k.endAngle;
    switch (style) {
    case kStyleFadeUp:
        k.startPoint.y += 0.055 * w;
        k.startScale = (1.0 - 0.02 * w) * S;
        break;
    case kStyleFadeDown:
        k.startPoint.y -= 0.055 * w;
        k.startScale = (1.0 - 0.02 * w) * S;
        break;
    case kStyleSlideLeft: k.startPoint.x -= 0.16 * w / a; break;
    case kStyleSlideRight: k.startPoint.x += 0.16 * w / a; break;
    case kStyleScaleReveal: k.startScale = std::max(1.0 - 0.3 * w, 0.0) * S; break;
    case kStyleProductReveal:
        k.startPoint.y += 0.055 * w;
        k.startScale = (1.0 - 0.12 * w) * S;
        k.startAngle += 2.0 * w;
        break;
    case kStyleSoftCard:
        k.startPoint.y += 0.045 * w;
        k.startScale = (1.0 - 0.08 * w) * S;
        k.startAngle -= 4.0 * w;
        break;
    case kStyleCameraPush: k.startScale = (1.0 - 0.08 * w) * S; break;
    case kStyleElasticPop:
        k.startPoint.y += 0.015 * w;
        k.startScale = std::max(1.0 - w, 0.0) * S;
        k.startAngle -= 1.2 * w;
        break;
    case kStyleSmoothBounce:
        k.startPoint.y += 0.065 * w;
        k.startScale = (1.0 - 0.14 * w) * S;
        break;
    case kStyleCartoonCar: k.startPoint.x -= 0.9 * w / a; break;
    case kStyleImpact:
        k.startPoint.y += 0.055 * w;
        k.startScale = 0.0;
        break;
    default: break;
    }
}

// The spring blends in over the first 10 % of rebound, so a small rebound stays a soft landing.
constexpr double kReboundForFullSpring = 0.1;
// A soft material keeps a little over half the rebound's spring; the jelly 30 % more than rubber.
constexpr double kSoftReboundShare = 0.55;
constexpr double kJellyReboundBoost = 1.3;
// The first rebound peak after the arrival, by spring approach (s), lengthened by the rebound.
constexpr double kReboundPeak = 0.19, kElasticPeak = 0.32, kNaturalPeak = 0.22;
// The exit's own duration grows with the square root of the arrival: a slow entrance leaves slowly.
constexpr double kExitBase = 0.3, kExitPerArrival = 0.25, kReferenceArrival = 0.65;
constexpr double kShortestExit = 0.32, kLongestExit = 0.9;
// A drifting block moves at 1 / 0.55 of the loop frequency so a drift reads as slow as a float.
constexpr double kDriftPace = 0.55;

// Everything resolve works from besides the controls.
struct Setting {
    double frame;  // one frame (s)
    double clip;   // the clip's duration (s)
    Frame size;
    const PresetRow& row;
    double rebound;      // the rebound as a fraction, 0..2
    double gestureSize;  // the amplitude as a fraction, 0..4
    bool custom;         // the start comes from the start controls
};

// One frame of the rate, at most 240 frames a second; a rate below 1 counts as 1.
double frameLength(double frameRate)
{
    if (!std::isfinite(frameRate)) return 0.04;
    return frameRate >= 1.0 ? 1.0 / std::min(frameRate, 240.0) : 1.0;
}

// Usage, material, the preset's gesture family and curve, and the spring the material allows.
void resolveKinds(kinova::Controls& k, const Controls& c, const Setting& s)
{
    const double f = s.rebound;
    k.usage = std::clamp(c.usage, 0, 3);
    k.material = std::clamp(c.material, 0, 4);
    k.presetStyle = s.row.style;
    k.cartoonStyle = s.row.style == kStyleCartoonCar;
    k.easeCurve = s.row.curve;
    k.approachKind = f > 0.0 ? s.row.approach : kApproachNone;
    k.reboundStrength = f;
    // The material rules read the raw material value.
    if (c.material == kMaterialRigid) {
        k.approachKind = kApproachNone;
        k.reboundStrength = 0.0;
    } else if (c.material == kMaterialSoft) {
        k.approachKind = f > 0.0 ? kApproachNatural : kApproachNone;
        k.reboundStrength = kSoftReboundShare * f;
    } else if (c.material >= kMaterialRubber) {
        k.approachKind = f > 0.0 ? kApproachElastic : kApproachNone;
        k.reboundStrength = c.material >= kMaterialJelly ? kJellyReboundBoost * f : f;
    }
    k.approachBlend = c.material == kMaterialRigid ? 0.0 : smoothStep3(std::min(f / kReboundForFullSpring, 1.0));
}

// The exit's direction and force, and the continuous gel.
void resolveExitAndGel(kinova::Controls& k, const Controls& c, const Setting& s)
{
    k.reverseExit = s.row.style != kStyleCartoonCar && (s.custom || c.pathEnabled);
    k.amplitude = s.gestureSize;
    k.exitForce = limited(c.exitForce, 0.0, 200.0, 100.0) / 100.0;
    k.gelContinuous = c.material >= kMaterialJelly && c.gelContinuous;
    k.gelForce = limited(c.gelForce, 0.0, 100.0, 70.0) / 100.0;
}

// END, then START: from the start controls, or generated by the preset around END.
void resolvePoses(kinova::Controls& k, const Controls& c, const Setting& s)
{
    k.endPoint = s.size.point(c.endPosition, {0.0, 0.0});
    k.endScale = limited(c.endSize, 0.0, 800.0, 100.0) / 100.0;
    k.endAngle = limited(c.endAngle, -kMaxAngle, kMaxAngle, 0.0);
    if (s.custom) {
        k.startPoint = s.size.point(c.startPosition, {0.0, 80.0});
        k.startScale = limited(c.startSize, 0.0, 800.0, 90.0) / 100.0;
        k.startAngle = limited(c.startAngle, -kMaxAngle, kMaxAngle, 0.0);
    } else {
        generatedStart(k, s.row.style, s.gestureSize);
    }
}

// The path handles, each offset from its rest point at a third of the way.
void resolvePath(kinova::Controls& k, const Controls& c, const Setting& s)
{
    k.pathEnabled = c.pathEnabled;
    const kinova::Point o1 = s.size.offset(c.pathControl1, {0.0, 120.0});
    const kinova::Point o2 = s.size.offset(c.pathControl2, {0.0, 120.0});
    const double travelX = k.endPoint.x - k.startPoint.x;
    const double travelY = k.endPoint.y - k.startPoint.y;
    k.curveHandle1 = {k.startPoint.x + travelX / 3.0 + o1.x, k.startPoint.y + travelY / 3.0 + o1.y};
    k.curveHandle2 = {k.startPoint.x + 2.0 * travelX / 3.0 + o2.x, k.startPoint.y + 2.0 * travelY / 3.0 + o2.y};
    k.pathFollow = limited(c.pathFollow, 0.0, 100.0, 0.0) / 100.0;
}

// Anticipation, arrival and the first rebound peak.
void resolveEntrance(kinova::Controls& k, const Controls& c, const Setting& s)
{
    k.anticipation = c.anticipation;
    k.anticipationAmount = limited(c.anticipationAmount, 0.0, 100.0, 30.0) / 100.0;
    k.anticipationDuration = limited(c.anticipationDuration, 0.03, 0.5, 0.12);
    k.arrival = limited(c.arrival, 0.05, kMaxArrival, 0.65);
    const double peakBase = s.row.approach == kApproachRebound
                                ? kReboundPeak
                                : (s.row.approach == kApproachElastic ? kElasticPeak : kNaturalPeak);
    k.peakTime = (0.8 + 0.4 * s.rebound) * peakBase;
}

// The automatic settle, fixed instead by a total duration; no settle, no spring.
void resolveSettle(Plan& plan, const Controls& c, const Setting& s)
{
    kinova::Controls& k = plan.controls;
    k.settle = kinova::recommendedSettle(k);
    if (k.settle == 0.0) {
        k.approachKind = kApproachNone;
        k.approachBlend = 0.0;
    }
    const double total = limited(c.totalDuration, 0.0, 30.0, 0.0);
    if (k.settle > 0.0 && total > 0.0) {
        plan.minimumArrival = total < k.arrival + s.frame;
        k.settle = std::max(total - k.arrival, s.frame);
        k.settleFixed = true;
    }
}

// The exit's duration: the user's, or one that follows the arrival and the gesture family.
void resolveExitTime(kinova::Controls& k, const Controls& c, const Setting& s)
{
    double natural =
        std::clamp(kExitBase + kExitPerArrival * std::sqrt(k.arrival / kReferenceArrival), kShortestExit, kLongestExit);
    // The pop leaves a little slower, the car and the push a little quicker.
    if (s.row.style == kStyleElasticPop)
        natural *= 1.1;
    else if (s.row.style == kStyleCartoonCar)
        natural *= 0.95;
    else if (s.row.style == kStyleCameraPush)
        natural *= 0.9;
    const double userExit = limited(c.exitDuration, 0.0, 10.0, 0.0);
    const double exitBase = userExit > 0.0 ? std::max(userExit, s.frame) : std::max(natural, 4.0 * s.frame);
    k.exitTime = std::max(exitBase / limited(c.exitSpeed, 0.1, 10.0, 1.0), s.frame);
}

// Margins, workflow, the continuous movement and the material, copied or converted.
void resolveTheRest(kinova::Controls& k, const Controls& c, const Setting& s)
{
    k.delay = limited(c.delay, 0.0, kMaxMarginTime, 0.0);
    k.margin = limited(c.margin, 0.0, kMaxMarginTime, 0.0);
    k.manual = c.workflow == kWorkflowManual;
    if (!std::isfinite(c.progress))
        k.progress = 0.0;
    else
        k.progress = c.progress < -50.0 ? -0.5 : std::min(c.progress, 150.0) / 100.0;
    k.movement = std::clamp(c.movement, 0, 4);
    if (!std::isfinite(c.loopPeriod))
        k.loopFrequency = 0.25;
    else
        k.loopFrequency = c.loopPeriod < 0.5 ? 2.0 : 1.0 / std::min(c.loopPeriod, 30.0);
    if (c.movement == kMovementDrift) k.loopFrequency /= kDriftPace;
    k.loopAmount = limited(c.loopAmount, 0.0, 100.0, 25.0) / 50.0;  // 50 % on the panel is 1
    k.deformation = c.material == kMaterialRigid ? false : c.deformation;
    k.deformationAmount = limited(c.deformationAmount, 0.0, 1000.0, 25.0) / 100.0;
    k.deformationSmooth = limited(c.deformationSmooth, 0.0, 100.0, 0.0) / 100.0;
    k.materialSoftness = 0.3 + 0.5 * s.rebound;
    k.fade = c.fade;

    // What the usage leaves out: an exit alone starts at once, an entrance keeps no margin.
    if (k.usage == kUsageExit) k.delay = 0.0;
    if (k.usage == kUsageMove || k.usage == kUsageEntrance) k.margin = 0.0;
}

bool hasExit(const kinova::Controls& k) { return k.usage == kUsageExit || k.usage == kUsageEntranceExit; }

// A clip too short for the margins and movements: the margins shrink first, then the settle alone
// when that is enough, else every movement in proportion.
void fitToClip(Plan& plan, const Setting& s)
{
    kinova::Controls& k = plan.controls;
    const double frame = s.frame;
    const double keep = k.usage == kUsageEntranceExit ? 2.0 * frame : frame;
    const double room = std::max(s.clip - keep, 0.0);
    const double margins = k.delay + k.margin;
    if (margins > 0.0 && margins > room) {
        k.delay *= room / margins;
        k.margin *= room / margins;
        plan.marginsAdapted = true;
    }
    const double available = std::max(s.clip - k.delay - k.margin, frame);
    const double need = (k.usage == kUsageExit ? 0.0 : k.arrival) + (hasExit(k) ? k.exitTime : 0.0);
    if (need + k.settle > available) {
        if (k.settle > 0.0 && frame + need < available) {
            const double settle = available - need;
            k.peakTime *= settle / k.settle;
            k.settle = settle;
            plan.settleAdapted = true;
        } else {
            const double shrink = available / (need + k.settle);
            k.arrival *= shrink;
            k.exitTime *= shrink;
            k.peakTime *= shrink;
            k.settle *= shrink;
            plan.movementsAdapted = true;
            plan.settleAdapted = plan.settleRequested > 0.0;
        }
    }
}

// The durations the summary shows, and whether they overrun the clip.
void recordDurations(Plan& plan, const Setting& s)
{
    const kinova::Controls& k = plan.controls;
    plan.arrival = k.arrival;
    plan.settle = k.settle;
    plan.exit = hasExit(k) ? k.exitTime : 0.0;
    plan.delay = k.delay;
    plan.margin = k.margin;
    plan.clipDuration = s.clip;
    const double entranceTime = k.usage == kUsageExit ? 0.0 : k.arrival + k.settle;
    plan.exceedsClip = entranceTime + plan.exit + plan.delay + plan.margin > s.clip + 1e-8;
}

}  // namespace

Plan resolve(const Controls& c, double clipDuration, double frameRate, double width, double height)
{
    const double frame = frameLength(frameRate);
    const PresetRow& row = preset(c.preset);
    const Setting s{frame,
                    limited(clipDuration, frame, kMaxClip, 1.0),
                    Frame{limited(width, 1.0, 32768.0, 1920.0), limited(height, 1.0, 32768.0, 1080.0)},
                    row,
                    limited(c.rebound, 0.0, 200.0, 35.0) / 100.0,
                    limited(c.amplitude, 0.0, 400.0, 100.0) / 100.0,
                    c.customStart || row.style == kStyleBasic};

    Plan plan;
    kinova::Controls& k = plan.controls;
    k.aspect = s.size.width / s.size.height;
    resolveKinds(k, c, s);
    resolveExitAndGel(k, c, s);
    resolvePoses(k, c, s);
    resolvePath(k, c, s);
    resolveEntrance(k, c, s);
    resolveSettle(plan, c, s);
    resolveExitTime(k, c, s);

    // The durations asked for, before the clip has its say; an exit alone has no settle.
    plan.arrivalRequested = k.arrival;
    plan.settleRequested = k.usage == kUsageExit ? 0.0 : k.settle;
    if (k.usage == kUsageExit) k.settle = 0.0;

    resolveTheRest(k, c, s);
    if (c.fit == kFitToClip && !k.manual) fitToClip(plan, s);
    recordDurations(plan, s);
    return plan;
}

}  // namespace kinova::creative
