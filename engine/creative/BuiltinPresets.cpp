/*
 * Holds the built-in presets as a constant table and hands out rows by limited index, so a lookup
 * cannot leave the table.
 */
#include "engine/creative/BuiltinPresets.h"

#include <algorithm>

namespace kinova::creative {

namespace {

// The row position is the preset index: applyPresetStyle switches on these numbers, so reordering
// rows would attach its settings to other presets.
constexpr PresetRow kPresets[kBuiltinPresetCount] = {
    {"Product Reveal - Naturel", 6, 0, 4},
    {"Product Reveal - Elastique", 6, 0, 5},
    {"Product Reveal - Rebond", 6, 0, 6},
    {"Elastic Pop", 9, 0, 5},
    {"Slide Left", 3, 1, 4},
    {"Slide Right", 4, 1, 4},
    {"Fade Up", 1, 1, 4},
    {"Fade Down", 2, 1, 4},
    {"Soft Card", 7, 1, 4},
    {"Camera Push", 8, 2, 4},
    {"Smooth Bounce", 10, 0, 6},
    {"Scale Reveal", 5, 1, 4},
    {"Basic - Naturel", 0, 1, 4},
    {"Basic - Elastique", 0, 1, 5},
    {"Basic - Rebond", 0, 1, 6},
    {"Cartoon Car", 11, 3, 5},
    {"Impact", 12, 0, 4},
    {"Rotative Elastic", 6, 0, 5},
};

}  // namespace

// Index -3 gives row 0 and 40 gives row 17; the reference stays valid for the whole run.
const PresetRow& preset(int index)
{
    return kPresets[std::clamp(index, 0, kBuiltinPresetCount - 1)];
}

}  // namespace kinova::creative
