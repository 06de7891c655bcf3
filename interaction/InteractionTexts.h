#pragma once
// The names of the edit blocks the interaction opens and the statuses of the "My Presets" group.

namespace kinova::creative {

// One undo step each in the host.
inline constexpr const char* kApplyPresetBlock = "Appliquer le preset Movara";
inline constexpr const char* kLoadPresetBlock = "Charger un preset Movara";
inline constexpr const char* kEditPathBlock = "Modifier la trajectoire Movara";

inline constexpr const char* kPresetListRefreshed = "Liste actualisee. Rotative Elastic est dans le menu Preset.";
inline constexpr const char* kSavedPrefix = "Memorise : ";
inline constexpr const char* kSavedSuffix = ". Valeurs a cette image, sans les keyframes.";
inline constexpr const char* kLoadedPrefix = "Charge : ";
inline constexpr const char* kLoadedSuffix = ". Les keyframes existantes sont conservees.";
// Before the message of a failed preset command.
inline constexpr const char* kPresetFailurePrefix = "Preset : ";
// A failure that carries no message.
inline constexpr const char* kPresetUnavailable = "Preset indisponible. Aucun fichier existant n'a ete remplace.";
// Appended to a saved preset list option whose id marks an earlier version's preset.
inline constexpr const char* kEarlierVersionPrefix = "v2:";
inline constexpr const char* kEarlierVersionSuffix = " (V2)";

}  // namespace kinova::creative
