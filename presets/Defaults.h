#pragma once
// The complete snapshot of default values that every preset starts from.

#include <array>

#include "presets/Snapshot.h"

namespace kinova::presets {

// The four 2D positions as eight keys, in the order they are checked.
inline constexpr std::array<const char*, 8> positionKeys = {
    "startX", "startY", "endX", "endY", "path1X", "path1Y", "path2X", "path2Y",
};

// Every catalogue default (option index for choices, 0 or 1 for booleans) and the default
// positions; empty id and name.
Snapshot defaults();

}  // namespace kinova::presets
