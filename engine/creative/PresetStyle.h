#pragma once
// The values a built-in preset writes into the creative controls, and whether the start is custom.

#include "engine/creative/Controls.h"

namespace kinova::creative {

// Sets preset to index limited to [0, 17] and writes that preset's style values; the presets
// without style values change nothing else. True when the preset has style values, which are then
// the parameters choosing it from the menu rewrites.
bool applyPresetStyle(Controls& controls, int index);

// True when the start pose comes from the start controls: customStart, or a basic preset.
bool isCustom(const Controls& controls);

}  // namespace kinova::creative
