#pragma once
// Checks of what the engine returns, shared by the engine tests and the engine fuzzer: every
// number of a plan and of a pose finite, and the plan's kinds valid options.

#include <cmath>

#include "engine/State.h"
#include "engine/creative/Plan.h"

namespace kinova::test {

// Every field of a pose finite.
inline bool allFinite(const State& s)
{
    const double v[] = {s.x,           s.y,           s.scale,       s.angle,   s.opacity,      s.progress,
                        s.strain.a,    s.strain.b,    s.pivot.x,     s.pivot.y, s.exitStrain.a, s.exitStrain.b,
                        s.gelStrain.a, s.gelStrain.b, s.exitProgress};
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

// A plan whose every number is finite and whose kinds are valid options.
inline bool planFinite(const creative::Plan& p)
{
    const kinova::Controls& k = p.controls;
    const double v[] = {k.curveHandle1.x,
                        k.curveHandle1.y,
                        k.curveHandle2.x,
                        k.curveHandle2.y,
                        k.pathFollow,
                        k.anticipationAmount,
                        k.anticipationDuration,
                        k.progress,
                        k.approachBlend,
                        k.startPoint.x,
                        k.startPoint.y,
                        k.endPoint.x,
                        k.endPoint.y,
                        k.startScale,
                        k.endScale,
                        k.startAngle,
                        k.endAngle,
                        k.arrival,
                        k.delay,
                        k.peakTime,
                        k.settle,
                        k.exitTime,
                        k.margin,
                        k.loopFrequency,
                        k.loopAmount,
                        k.deformationAmount,
                        k.materialSoftness,
                        k.deformationSmooth,
                        k.aspect,
                        k.reboundStrength,
                        k.amplitude,
                        k.exitForce,
                        k.gelForce,
                        p.arrivalRequested,
                        p.settleRequested,
                        p.arrival,
                        p.settle,
                        p.exit,
                        p.delay,
                        p.margin,
                        p.clipDuration};
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return k.usage >= 0 && k.usage <= 3 && k.material >= 0 && k.material <= 4 && k.movement >= 0 && k.movement <= 4;
}

}  // namespace kinova::test
