/*
 * Fills one engine record from panel values in a fixed sequence of steps, where later steps read
 * fields written by earlier ones. Every number is limited first, then the preset row and the
 * material choose the approach and rebound, and START and END become normalised points. Arrival,
 * settle and exit times follow, are noted as requested, and may then be shortened to fit the clip.
 * The plan carries both the record and the durations that finally apply, so the effective ones are
 * copied only after fitting.
 */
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

// v limited to [lo, hi], or fallback when v is not finite.
double limited(double v, double lo, double hi, double fallback)
{
    // The finite test has to come first, because std::clamp would pass a NaN through. Infinity
    // also takes the fallback and not the nearer limit: a rebound of infinity gives 35, not 200.
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// Both sizes are divisors, so they must be above zero; resolve limits them to at least 1 before
// building a Frame.
struct Frame {
    double width;
    double height;

    // Normalised point of a pixel offset from the frame centre.
    kinova::Point point(const Vec2& offset, const Vec2& fallback) const
    {
        // On a frame 1080 high, an offset of 80 pixels gives y = 0.5 + 80 / 1080, about 0.574.
        return {0.5 + limited(offset.x, -32768.0, 32768.0, fallback.x) / width,
                0.5 + limited(offset.y, -32768.0, 32768.0, fallback.y) / height};
    }
    // Normalised size of a pixel offset (no centre).
    kinova::Point offset(const Vec2& offset, const Vec2& fallback) const
    {
        return {limited(offset.x, -32768.0, 32768.0, fallback.x) / width,
                limited(offset.y, -32768.0, 32768.0, fallback.y) / height};
    }
};

// START for a generated gesture of size w around END, by preset style.
void generatedStart(kinova::Controls& k, int style, double w)
{
    // Reads the END pose and the aspect from k, so those must be set before the call. START begins
    // as a copy of END, and a style without a case therefore starts where it ends.
    const double S = k.endScale;
    const double a = k.aspect;
    k.startPoint = k.endPoint;
    k.startScale = S;
    k.startAngle = k.endAngle;
    switch (style) {
    case kStyleFadeUp: k.startPoint.y += 0.055 * w; k.startScale = (1.0 - 0.02 * w) * S; break;
    case kStyleFadeDown: k.startPoint.y -= 0.055 * w; k.startScale = (1.0 - 0.02 * w) * S; break;
    // Dividing by the aspect measures the distance in frame heights. At 1920 x 1080 and w = 1,
    // 0.16 / 1.778 is 0.09 of the width, or 172.8 pixels, which is 0.16 of 1080.
    case kStyleSlideLeft: k.startPoint.x -= 0.16 * w / a; break;
    case kStyleSlideRight: k.startPoint.x += 0.16 * w / a; break;
    // w can reach 4, where 1 - 0.3 * 4 would be -0.2; the max stops the scale at zero. Styles with
    // smaller factors stay positive without it.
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
    case kStyleSmoothBounce: k.startPoint.y += 0.065 * w; k.startScale = (1.0 - 0.14 * w) * S; break;
    case kStyleCartoonCar: k.startPoint.x -= 0.9 * w / a; break;
    case kStyleImpact: k.startPoint.y += 0.055 * w; k.startScale = 0.0; break;
    default: break;
    }
}

}  // namespace

Plan resolve(const Controls& c, double clipDuration, double frameRate, double width, double height)
{
    Plan plan;
    kinova::Controls& k = plan.controls;

    // 1-2. Frame, clip and frame size.
    double frame = 0.04;
    // A non-finite rate keeps 0.04 s, as at 25 frames per second. A finite rate below 1 counts as
    // one frame per second, and one above 240 as 240.
    if (std::isfinite(frameRate)) frame = frameRate >= 1.0 ? 1.0 / std::min(frameRate, 240.0) : 1.0;
    const double C = limited(clipDuration, frame, 86400.0, 1.0);
    const Frame size{limited(width, 1.0, 32768.0, 1920.0), limited(height, 1.0, 32768.0, 1080.0)};
    k.aspect = size.width / size.height;

    // 3. Preset row, rebound and gesture size.
    const PresetRow& row = preset(c.preset);
    // Percentages become factors here: f runs from 0 to 2 and w from 0 to 4.
    const double f = limited(c.rebound, 0.0, 200.0, 35.0) / 100.0;
    const double w = limited(c.amplitude, 0.0, 400.0, 100.0) / 100.0;

    // 4. Kinds and the material rules (on the raw material value).
    k.usage = std::clamp(c.usage, 0, 3);
    k.material = std::clamp(c.material, 0, 4);
    k.presetStyle = row.style;
    k.cartoonStyle = row.style == kStyleCartoonCar;
    k.easeCurve = row.curve;
    // With no rebound there is no approach kind, whatever the row asks for. The material branches
    // below repeat this test because they overwrite the kind.
    k.approachKind = f > 0.0 ? row.approach : 0;
    k.reboundStrength = f;
    if (c.material == kMaterialRigid) {
        k.approachKind = 0;
        k.reboundStrength = 0.0;
    } else if (c.material == kMaterialSoft) {
        k.approachKind = f > 0.0 ? kApproachNatural : 0;
        k.reboundStrength = 0.55 * f;
    } else if (c.material >= kMaterialRubber) {
        k.approachKind = f > 0.0 ? kApproachElastic : 0;
        k.reboundStrength = c.material >= kMaterialJelly ? 1.3 * f : f;
    }
    // Fades the approach in over the first 10 percent of rebound, so a small value does not switch
    // it on abruptly. A rebound of 5 passes 0.5 to the step function.
    k.approachBlend = c.material == kMaterialRigid ? 0.0 : smoothStep3(std::min(f / 0.1, 1.0));

    // 5. Exit and gel.
    const bool custom = c.customStart || row.style == kStyleBasic;
    k.reverseExit = row.style != kStyleCartoonCar && (custom || c.pathEnabled);
    k.amplitude = w;
    k.exitForce = limited(c.exitForce, 0.0, 200.0, 100.0) / 100.0;
    k.gelContinuous = c.material >= kMaterialJelly && c.gelContinuous;
    k.gelForce = limited(c.gelForce, 0.0, 100.0, 70.0) / 100.0;

    // 6. END.
    k.endPoint = size.point(c.endPosition, {0.0, 0.0});
    k.endScale = limited(c.endSize, 0.0, 800.0, 100.0) / 100.0;
    k.endAngle = limited(c.endAngle, -1440.0, 1440.0, 0.0);

    // 7. START.
    if (custom) {
        k.startPoint = size.point(c.startPosition, {0.0, 80.0});
        k.startScale = limited(c.startSize, 0.0, 800.0, 90.0) / 100.0;
        k.startAngle = limited(c.startAngle, -1440.0, 1440.0, 0.0);
    } else {
        // Needs the aspect and the END fields written above.
        generatedStart(k, row.style, w);
    }

    // 8. Path handles, each from its rest point at a third of the way.
    k.pathEnabled = c.pathEnabled;
    const kinova::Point o1 = size.offset(c.pathControl1, {0.0, 120.0});
    const kinova::Point o2 = size.offset(c.pathControl2, {0.0, 120.0});
    const double travelX = k.endPoint.x - k.startPoint.x;
    const double travelY = k.endPoint.y - k.startPoint.y;
    // With zero offsets the handles lie on the straight line: travel from x = 0.2 to 0.8 puts them
    // at 0.4 and 0.6.
    k.curveHandle1 = {k.startPoint.x + travelX / 3.0 + o1.x, k.startPoint.y + travelY / 3.0 + o1.y};
    k.curveHandle2 = {k.startPoint.x + 2.0 * travelX / 3.0 + o2.x, k.startPoint.y + 2.0 * travelY / 3.0 + o2.y};
    k.pathFollow = limited(c.pathFollow, 0.0, 100.0, 0.0) / 100.0;

    // 9. Anticipation.
    k.anticipation = c.anticipation;
    k.anticipationAmount = limited(c.anticipationAmount, 0.0, 100.0, 30.0) / 100.0;
    k.anticipationDuration = limited(c.anticipationDuration, 0.03, 0.5, 0.12);

    // 10. Arrival and the first rebound peak.
    k.arrival = limited(c.arrival, 0.05, 20.0, 0.65);
    // Uses the row's own approach, not k.approachKind, so a material override leaves the peak time
    // alone. With f = 0.35 and the 0.22 base the peak is 0.94 * 0.22, about 0.207.
    const double peakBase = row.approach == kApproachRebound ? 0.19 : (row.approach == kApproachElastic ? 0.32 : 0.22);
    k.peakTime = (0.8 + 0.4 * f) * peakBase;

    // 11. Automatic settle.
    k.settle = kinova::recommendedSettle(k);
    if (k.settle == 0.0) {
        k.approachKind = 0;
        k.approachBlend = 0.0;
    }

    // 12. A total duration fixes the settle.
    const double total = limited(c.totalDuration, 0.0, 30.0, 0.0);
    // A total of 0 means automatic. A total of 1.0 with an arrival of 0.65 leaves 0.35 to settle;
    // a total of 0.5 leaves a single frame and sets minimumArrival.
    if (k.settle > 0.0 && total > 0.0) {
        plan.minimumArrival = total < k.arrival + frame;
        k.settle = std::max(total - k.arrival, frame);
        k.settleFixed = true;
    }

    // 13. Exit duration.
    double e0 = std::clamp(0.3 + 0.25 * std::sqrt(k.arrival / 0.65), 0.32, 0.9);
    if (row.style == kStyleElasticPop) e0 *= 1.1;
    else if (row.style == kStyleCartoonCar) e0 *= 0.95;
    else if (row.style == kStyleCameraPush) e0 *= 0.9;
    const double userExit = limited(c.exitDuration, 0.0, 10.0, 0.0);
    // A duration set by the user replaces the automatic one, style factor included, and needs only
    // one frame instead of four.
    const double exitBase = userExit > 0.0 ? std::max(userExit, frame) : std::max(e0, 4.0 * frame);
    k.exitTime = std::max(exitBase / limited(c.exitSpeed, 0.1, 10.0, 1.0), frame);

    // 14. Requested durations.
    plan.arrivalRequested = k.arrival;
    plan.settleRequested = k.usage == kUsageExit ? 0.0 : k.settle;
    if (k.usage == kUsageExit) k.settle = 0.0;

    // 15. Plain copies and conversions.
    k.delay = limited(c.delay, 0.0, 86400.0, 0.0);
    k.margin = limited(c.margin, 0.0, 86400.0, 0.0);
    k.manual = c.workflow == kWorkflowManual;
    if (!std::isfinite(c.progress)) k.progress = 0.0;
    else k.progress = c.progress < -50.0 ? -0.5 : std::min(c.progress, 150.0) / 100.0;
    k.movement = std::clamp(c.movement, 0, 4);
    // Converts a period to a frequency between 1/30 and 2; a non-finite period counts as 4
    // seconds.
    if (!std::isfinite(c.loopPeriod)) k.loopFrequency = 0.25;
    else k.loopFrequency = c.loopPeriod < 0.5 ? 2.0 : 1.0 / std::min(c.loopPeriod, 30.0);
    if (c.movement == kMovementDrift) k.loopFrequency /= 0.55;
    k.loopAmount = limited(c.loopAmount, 0.0, 100.0, 25.0) / 50.0;
    k.deformation = c.material == kMaterialRigid ? false : c.deformation;
    k.deformationAmount = limited(c.deformationAmount, 0.0, 1000.0, 25.0) / 100.0;
    k.deformationSmooth = limited(c.deformationSmooth, 0.0, 100.0, 0.0) / 100.0;
    k.materialSoftness = 0.3 + 0.5 * f;
    k.fade = c.fade;

    // 16. Usage zeroing.
    if (k.usage == kUsageExit) k.delay = 0.0;
    if (k.usage == kUsageMove || k.usage == kUsageEntrance) k.margin = 0.0;

    // 17. Short-clip fitting.
    const bool hasExit = k.usage == kUsageExit || k.usage == kUsageEntranceExit;
    if (c.fit == kFitToClip && !k.manual) {
        const double keep = k.usage == kUsageEntranceExit ? 2.0 * frame : frame;
        const double room = std::max(C - keep, 0.0);
        const double margins = k.delay + k.margin;
        // Both are scaled by the same factor, keeping their ratio. With a room of 0.92, a delay of
        // 0.8 and a margin of 0.4 become about 0.613 and 0.307.
        if (margins > 0.0 && margins > room) {
            k.delay *= room / margins;
            k.margin *= room / margins;
            plan.marginsAdapted = true;
        }
        const double available = std::max(C - k.delay - k.margin, frame);
        const double need = (k.usage == kUsageExit ? 0.0 : k.arrival) + (hasExit ? k.exitTime : 0.0);
        if (need + k.settle > available) {
            // The settle gives way first, provided more than a frame of it remains. With 1.0
            // available, 0.65 needed and a settle of 0.5, the settle becomes 0.35 and the peak
            // time shrinks by 0.7.
            if (k.settle > 0.0 && frame + need < available) {
                const double settle = available - need;
                k.peakTime *= settle / k.settle;
                k.settle = settle;
                plan.settleAdapted = true;
            } else {
                // Otherwise all movements shrink together: an arrival of 0.65, an exit of 0.55 and
                // a settle of 0.3 in 0.5 s are each multiplied by one third.
                const double g = available / (need + k.settle);
                k.arrival *= g;
                k.exitTime *= g;
                k.peakTime *= g;
                k.settle *= g;
                plan.movementsAdapted = true;
                plan.settleAdapted = plan.settleRequested > 0.0;
            }
        }
    }

    // 18. Effective durations.
    plan.arrival = k.arrival;
    plan.settle = k.settle;
    plan.exit = hasExit ? k.exitTime : 0.0;
    plan.delay = k.delay;
    plan.margin = k.margin;
    plan.clipDuration = C;
    const double entranceTime = k.usage == kUsageExit ? 0.0 : k.arrival + k.settle;
    // The small tolerance keeps rounding in the scaled durations from reporting an overrun.
    // Without fitting, or in manual mode, the sum may really exceed the clip.
    plan.exceedsClip = entranceTime + plan.exit + plan.delay + plan.margin > C + 1e-8;
    return plan;
}

}  // namespace kinova::creative
