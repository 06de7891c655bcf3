/*
 * Carries the raw panel settings from the presets and the user to resolve, which limits them and
 * converts them to engine units. Nothing is checked here. The defaults equal the fallbacks resolve
 * uses for values that are not finite, so change both together.
 */
#pragma once
// The creative controls at one time, in panel units, one field per parameter and named after it.

#include <cstdint>

#include "engine/Enumerations.h"

namespace kinova::creative {

// An offset in pixels; resolve divides it by the frame size.
struct Vec2 {
    double x = 0.0;
    double y = 0.0;
};

struct Controls {
    int32_t preset = 0;
    int32_t usage = kUsageEntrance;
    int32_t material = kMaterialClassic;
    bool pathEnabled = false;
    Vec2 pathControl1{0.0, 120.0};
    Vec2 pathControl2{0.0, 120.0};
    double pathFollow = 0.0;
    bool anticipation = false;
    double anticipationAmount = 30.0;
    double anticipationDuration = 0.12;
    double arrival = 0.65;
    double amplitude = 100.0;
    double rebound = 35.0;
    double exitForce = 100.0;
    double exitSpeed = 1.0;
    bool gelContinuous = false;
    double gelForce = 70.0;
    // At 0, resolve derives the exit from the arrival.
    double exitDuration = 0.0;
    // Above 0, it fixes arrival plus settle.
    double totalDuration = 0.0;
    bool customStart = false;
    Vec2 startPosition{0.0, 80.0};
    double startSize = 90.0;
    double startAngle = 0.0;
    Vec2 endPosition{0.0, 0.0};
    double endSize = 100.0;
    double endAngle = 0.0;
    double delay = 0.0;
    double margin = 0.0;
    int32_t fit = kFitToClip;
    int32_t movement = kMovementStill;
    double loopPeriod = 4.0;
    // Here 50 becomes an engine amount of 1.
    double loopAmount = 25.0;
    bool deformation = false;
    double deformationAmount = 25.0;
    double deformationSmooth = 0.0;
    bool fade = true;
    int32_t workflow = kWorkflowAutomatic;
    double progress = 0.0;
};

}  // namespace kinova::creative
