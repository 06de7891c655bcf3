#pragma once
// The resolved engine controls: everything the motion engine reads, in engine units.

#include <cstdint>

#include "engine/Enumerations.h"
#include "engine/Point.h"

namespace kinova {

// Filled field by field by creative::resolve; the engine functions only read it.
struct Controls {
    int32_t usage = kUsageEntrance;
    int32_t material = kMaterialClassic;
    bool cartoonStyle = false;
    bool pathEnabled = false;
    Point curveHandle1{0.5, 0.5};
    Point curveHandle2{0.5, 0.5};
    double pathFollow = 0.0;  // 0..1
    bool anticipation = false;
    double anticipationAmount = 0.0;     // 0..1
    double anticipationDuration = 0.12;  // s
    int32_t easeCurve = 0;
    int32_t approachKind = kApproachNone;
    bool manual = false;
    double progress = 0.0;       // -0.5..1.5
    double approachBlend = 0.0;  // 0..1
    Point startPoint{0.5, 0.5};
    Point endPoint{0.5, 0.5};
    double startScale = 1.0;
    double endScale = 1.0;
    double startAngle = 0.0;  // degrees
    double endAngle = 0.0;    // degrees
    double arrival = 0.65;    // s
    double delay = 0.0;       // s
    double peakTime = 0.22;   // s
    double settle = 0.0;      // s
    double exitTime = 0.5;    // s
    double margin = 0.0;      // s
    bool fade = false;
    int32_t movement = kMovementStill;
    double loopFrequency = 0.25;  // Hz, already divided by 0.55 for the drift
    double loopAmount = 0.0;      // 0..2, 1 = 50 % on the panel
    bool deformation = false;
    double deformationAmount = 0.0;  // 0..10, 1 = 100 %
    double materialSoftness = 0.3;   // 0.3..1.3
    double deformationSmooth = 0.0;  // 0..1
    double aspect = 1.0;             // width / height
    int32_t presetStyle = kStyleBasic;
    double reboundStrength = 0.0;  // 0..2.6
    bool settleFixed = false;
    bool reverseExit = false;
    double amplitude = 1.0;  // 0..4
    double exitForce = 1.0;  // 0..2
    bool gelContinuous = false;
    double gelForce = 0.0;  // 0..1
};

}  // namespace kinova
