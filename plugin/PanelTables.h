#pragma once
// Constant tables of the panel: the groups, the names reserved outside the catalogue,
// and the order of the visible preset menu.

#include <array>

namespace kinova::creative {

struct ParameterGroup {
    const char* id;
    const char* label;
    const char* parent;  // "" for a top-level group
};

// The host group parameter of group g is named kGroupPrefix + g.
inline constexpr const char* kGroupPrefix = "uiGroup_";
inline constexpr const char* kPageName = "MovaraVadeV2Engine";

inline constexpr std::array<ParameterGroup, 14> parameterGroups = {{
    {"myPresets", "My Presets", ""},
    {"placement", "PLACEMENT", ""},
    {"timing", "TIMING", ""},
    {"material", "MATIERE", ""},
    {"path", "TRAJECTOIRE", ""},
    {"anticipation", "ANTICIPATION", ""},
    {"movement", "APRES L'ARRIVEE", ""},
    {"fx", "FX", ""},
    {"fxPhysical", "FX PHYSIQUES", "fx"},
    {"fxShock", "IMPACT SHOCKWAVES", "fx"},
    {"fxStop", "STOP MOTION", "fx"},
    {"fxGlow", "GLOW", "fx"},
    {"finish", "FINITION", ""},
    {"expert", "EXPERT", ""},
}};

// Descriptor names that are not catalogue rows and must not collide with one.
inline constexpr std::array<const char*, 17> reservedIds = {
    kPageName,       "timingSummary",  "departureSummary", "startPosition", "endPosition",
    "pathControl1",  "pathControl2",   "resetBase",        "refreshTiming", "savedPresetName",
    "savePreset",    "savedPresetList", "loadPreset",      "refreshPresets", "presetStatus",
    "presetMenu",    "animationSpeed",
};

// Entry m is the built-in preset index shown at position m of the visible preset menu.
inline constexpr std::array<int, 18> presetMenuOrder = {0, 1, 2, 17, 3, 15, 4, 5, 6,
                                                        7, 8, 9, 10, 11, 12, 13, 14, 16};

}  // namespace kinova::creative
