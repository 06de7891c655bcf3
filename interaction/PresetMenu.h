#pragma once
// The visible preset menu and the hidden preset index it stands for, both ways.

#include <algorithm>

#include "plugin/catalogue/PanelTables.h"

namespace kinova::creative {

// The preset index shown at a menu position, the position held to the menu first.
inline int presetForMenuPosition(int position)
{
    return presetMenuOrder[std::clamp(position, 0, static_cast<int>(presetMenuOrder.size()) - 1)];
}

// The menu position showing a preset index; 0 for index 0 and for any index that is not a preset.
inline int menuPositionForPreset(int preset)
{
    if (preset < 1 || preset > 17) return 0;
    const auto found = std::find(presetMenuOrder.begin(), presetMenuOrder.end(), preset);
    return found == presetMenuOrder.end() ? 0 : static_cast<int>(found - presetMenuOrder.begin());
}

}  // namespace kinova::creative
