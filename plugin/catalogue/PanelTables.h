#pragma once
// Constant tables of the panel: the groups, the names reserved outside the catalogue,
// and the order of the visible preset menu.

#include <array>

#include "plugin/catalogue/ParameterIds.h"

namespace kinova::creative {

struct ParameterGroup {
    const char* id;
    const char* label;
    const char* parent;  // "" for a top-level group
};

// The host group parameter of group g is named kGroupPrefix + g.
inline constexpr const char* kGroupPrefix = "uiGroup_";
inline constexpr const char* kPageName = "MovaraVadeV2Engine";

// Group ids; the host group parameter of group g is named kGroupPrefix + g.
namespace groupIds {
inline constexpr const char* myPresets = "myPresets";
inline constexpr const char* placement = "placement";
inline constexpr const char* timing = "timing";
inline constexpr const char* material = "material";
inline constexpr const char* path = "path";
inline constexpr const char* anticipation = "anticipation";
inline constexpr const char* movement = "movement";
inline constexpr const char* fx = "fx";
inline constexpr const char* fxPhysical = "fxPhysical";
inline constexpr const char* fxShock = "fxShock";
inline constexpr const char* fxStop = "fxStop";
inline constexpr const char* fxGlow = "fxGlow";
inline constexpr const char* finish = "finish";
inline constexpr const char* expert = "expert";
}  // namespace groupIds

inline constexpr std::array<ParameterGroup, 14> parameterGroups = {{
    {groupIds::myPresets, "My Presets", ""},
    {groupIds::placement, "PLACEMENT", ""},
    {groupIds::timing, "TIMING", ""},
    {groupIds::material, "MATIERE", ""},
    {groupIds::path, "TRAJECTOIRE", ""},
    {groupIds::anticipation, "ANTICIPATION", ""},
    {groupIds::movement, "APRES L'ARRIVEE", ""},
    {groupIds::fx, "FX", ""},
    {groupIds::fxPhysical, "FX PHYSIQUES", groupIds::fx},
    {groupIds::fxShock, "IMPACT SHOCKWAVES", groupIds::fx},
    {groupIds::fxStop, "STOP MOTION", groupIds::fx},
    {groupIds::fxGlow, "GLOW", groupIds::fx},
    {groupIds::finish, "FINITION", ""},
    {groupIds::expert, "EXPERT", ""},
}};

// Descriptor names that are not catalogue rows and must not collide with one.
inline constexpr std::array<const char*, 17> reservedIds = {
    kPageName,         ids::timingSummary,   ids::departureSummary, ids::startPosition,  ids::endPosition,
    ids::pathControl1, ids::pathControl2,    ids::resetBase,        ids::refreshTiming,  ids::savedPresetName,
    ids::savePreset,   ids::savedPresetList, ids::loadPreset,       ids::refreshPresets, ids::presetStatus,
    ids::presetMenu,   ids::animationSpeed,
};

// Entry m is the built-in preset index shown at position m of the visible preset menu.
inline constexpr std::array<int, 18> presetMenuOrder = {0, 1, 2, 17, 3, 15, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16};

}  // namespace kinova::creative
