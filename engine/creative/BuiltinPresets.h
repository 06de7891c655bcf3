#pragma once
// The eighteen built-in presets: name, gesture family, easing curve and spring approach.

#include <cstdint>

namespace kinova::creative {

constexpr int kBuiltinPresetCount = 18;

struct PresetRow {
    const char* name;
    int32_t style;     // presetStyle
    int32_t curve;     // easeCurve
    int32_t approach;  // approachKind
};

// The row of a built-in preset, the index limited to [0, 17].
const PresetRow& preset(int index);

}  // namespace kinova::creative
