#pragma once
// Which controls of the panel matter for the current choices: the visibility and enabling rules,
// applied on every refresh in this order, both ways.

#include <array>

#include "engine/creative/Controls.h"

namespace kinova::creative {

// What a refresh reads besides the creative controls.
struct PanelFacts {
    bool shockEnabled = false;
    bool radialBlur = false;
    bool chromaticAberration = false;
    bool temporalClipAccess = false;
    bool custom = false;  // the start pose comes from the start controls
};

struct PanelRule {
    const char* id = "";
    bool enabledFlag = false;  // false: the rule shows or hides; true: it enables or disables
    bool on = false;           // shown, or enabled
};

// 35 parameters are ruled here; the hidden preset and arrival rows are ruled by their keys.
inline constexpr int kPanelRuleCount = 35;

std::array<PanelRule, kPanelRuleCount> panelRules(const Controls& c, const PanelFacts& facts);

}  // namespace kinova::creative
