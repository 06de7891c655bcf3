/*
 * Writes a preset's tuned values over the creative controls and tells whether START is read from
 * the start controls. applyPresetStyle stores the index first, then overwrites a set of fields
 * that differs by preset; fields a preset does not write keep their earlier values.
 */
#include "engine/creative/PresetStyle.h"

#include <algorithm>

#include "engine/Enumerations.h"
#include "engine/creative/BuiltinPresets.h"

namespace kinova::creative {

namespace {

// The three spring presets share everything but their timing and gesture size.
void springPreset(Controls& c, double arrival, double totalDuration, double amplitude, double rebound)
{
    // Every field that could alter the swing's setting is put back, so a preset chosen earlier
    // leaves no rubber material, path or deformation behind.
    c.usage = kUsageEntrance;
    c.material = kMaterialClassic;
    c.customStart = false;
    c.pathEnabled = false;
    c.deformation = false;
    c.anticipation = false;
    c.movement = kMovementStill;
    c.fade = true;
    c.arrival = arrival;
    c.totalDuration = totalDuration;
    c.amplitude = amplitude;
    c.rebound = rebound;
}

}  // namespace

bool applyPresetStyle(Controls& c, int index)
{
    c.preset = std::clamp(index, 0, kBuiltinPresetCount - 1);
    switch (c.preset) {
    // Where a settle applies, resolve gives it the total less the arrival: 13.02 - 0.05 leaves
    // 12.97 s of swing.
    case kPresetProductRevealElastic: springPreset(c, 0.05, 13.02, 400.0, 200.0); return true;
    case kPresetProductRevealRebound: springPreset(c, 0.05, 7.67, 217.1, 200.0); return true;
    case kPresetElasticPop: springPreset(c, 0.07153075822603719, 18.37, 170.5, 170.5); return true;
    // Amplitude, movement and the END pose are not written, so the car keeps the user's.
    case kPresetCartoonCar:
        c.usage = kUsageEntrance;
        c.material = kMaterialRubber;
        c.customStart = false;
        c.pathEnabled = false;
        c.deformation = true;
        c.deformationAmount = 1000.0;
        c.deformationSmooth = 100.0;
        c.anticipation = true;
        c.anticipationAmount = 25.0;
        c.anticipationDuration = 0.12;
        c.fade = false;
        c.arrival = 0.05;
        c.totalDuration = 0.0;
        c.rebound = 94.6;
        return true;
    case kPresetImpact:
        c.usage = kUsageEntrance;
        c.material = kMaterialSoft;
        c.customStart = false;
        c.pathEnabled = false;
        c.deformation = true;
        c.deformationAmount = 320.0;
        c.deformationSmooth = 25.0;
        c.anticipation = false;
        c.movement = kMovementStill;
        c.fade = false;
        c.arrival = 0.05;
        c.totalDuration = 0.0;
        c.amplitude = 100.0;
        // Zero rebound makes resolve choose no spring approach, so the block lands without a
        // swing.
        c.rebound = 0.0;
        c.endPosition = {0.0, 0.0};
        c.endSize = 100.0;
        return true;
    case kPresetRotativeElastic:
        c.usage = kUsageEntrance;
        c.material = kMaterialSoft;
        // Makes resolve use the start pose below instead of the one generated for the row's style.
        // From -720 to 0 degrees the block makes two full turns.
        c.customStart = true;
        c.pathEnabled = false;
        c.deformation = true;
        c.deformationAmount = 25.0;
        c.deformationSmooth = 0.0;
        c.anticipation = false;
        c.movement = kMovementStill;
        c.fade = true;
        c.arrival = 0.7352941176470588;
        c.totalDuration = 30.0;
        c.rebound = 100.0;
        c.endPosition = {0.0, 0.0};
        c.endSize = 100.0;
        c.endAngle = 0.0;
        c.startPosition = {0.0, 422.4};
        c.startSize = 80.1;
        c.startAngle = -720.0;
        return true;
    default: return false;
    }
}

// resolve makes the same test on its own when it fills Setting, so the two must change together. A
// preset index out of range is limited by the lookup.
bool isCustom(const Controls& c) { return c.customStart || preset(c.preset).style == kStyleBasic; }

}  // namespace kinova::creative
