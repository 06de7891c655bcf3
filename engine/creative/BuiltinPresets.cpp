/*
 * Holds the fixed table that turns a preset index into a gesture family, an easing curve and a
 * spring approach. Rows are found by position alone, so a row moved without its BuiltinPreset
 * value would give another preset's motion. The approach is a starting point: resolve drops it at
 * zero rebound and may replace it according to the material.
 */
#include "engine/creative/BuiltinPresets.h"

#include <algorithm>

#include "engine/Enumerations.h"

namespace kinova::creative {

namespace {

// In BuiltinPreset order; the curve is the easeCurve option (0..6 named shapes, 7 and up the bounce).
constexpr PresetRow kPresets[kBuiltinPresetCount] = {
    {"Product Reveal - Naturel", kStyleProductReveal, 0, kApproachNatural},
    {"Product Reveal - Elastique", kStyleProductReveal, 0, kApproachElastic},
    {"Product Reveal - Rebond", kStyleProductReveal, 0, kApproachRebound},
    {"Elastic Pop", kStyleElasticPop, 0, kApproachElastic},
    {"Slide Left", kStyleSlideLeft, 1, kApproachNatural},
    {"Slide Right", kStyleSlideRight, 1, kApproachNatural},
    {"Fade Up", kStyleFadeUp, 1, kApproachNatural},
    {"Fade Down", kStyleFadeDown, 1, kApproachNatural},
    {"Soft Card", kStyleSoftCard, 1, kApproachNatural},
    {"Camera Push", kStyleCameraPush, 2, kApproachNatural},
    {"Smooth Bounce", kStyleSmoothBounce, 0, kApproachRebound},
    {"Scale Reveal", kStyleScaleReveal, 1, kApproachNatural},
    {"Basic - Naturel", kStyleBasic, 1, kApproachNatural},
    {"Basic - Elastique", kStyleBasic, 1, kApproachElastic},
    {"Basic - Rebond", kStyleBasic, 1, kApproachRebound},
    {"Cartoon Car", kStyleCartoonCar, 3, kApproachElastic},
    {"Impact", kStyleImpact, 0, kApproachNatural},
    {"Rotative Elastic", kStyleProductReveal, 0, kApproachElastic},
};

}  // namespace

// Out-of-range indices land on the nearest end: -3 gives row 0 and 40 gives row 17. The reference
// stays valid for the whole run.
const PresetRow& preset(int index) { return kPresets[std::clamp(index, 0, kBuiltinPresetCount - 1)]; }

}  // namespace kinova::creative
