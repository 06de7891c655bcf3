#pragma once
// The eighteen built-in presets: name, gesture family, easing curve and spring approach.

#include <cstdint>

namespace kinova::creative {

constexpr int kBuiltinPresetCount = 18;

// The built-in presets by index: the option index of the catalogue's `preset` row and the argument
// of preset(). Code that treats one preset apart names it here rather than by its number.
enum BuiltinPreset : int {
    kPresetProductRevealNatural = 0,
    kPresetProductRevealElastic = 1,
    kPresetProductRevealRebound = 2,
    kPresetElasticPop = 3,
    kPresetSlideLeft = 4,
    kPresetSlideRight = 5,
    kPresetFadeUp = 6,
    kPresetFadeDown = 7,
    kPresetSoftCard = 8,
    kPresetCameraPush = 9,
    kPresetSmoothBounce = 10,
    kPresetScaleReveal = 11,
    kPresetBasicNatural = 12,
    kPresetBasicElastic = 13,
    kPresetBasicRebound = 14,
    kPresetCartoonCar = 15,
    kPresetImpact = 16,
    kPresetRotativeElastic = 17,
};
static_assert(kPresetRotativeElastic + 1 == kBuiltinPresetCount, "every built-in preset has a name");

struct PresetRow {
    const char* name;
    int32_t style;     // presetStyle
    int32_t curve;     // easeCurve
    int32_t approach;  // approachKind
};

// The row of a built-in preset, the index limited to [0, 17].
const PresetRow& preset(int index);

}  // namespace kinova::creative
