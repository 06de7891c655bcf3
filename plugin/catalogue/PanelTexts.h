#pragma once
// Panel texts that more than one part of the plug-in writes.

namespace kinova::creative {

// First option of the saved preset list: keep the current settings.
inline constexpr const char* kNoSavedPreset = "Aucun";
// presetStatus as declared, before any preset is chosen.
inline constexpr const char* kPresetStatusNone = "Aucun preset selectionne. Reglages actuels conserves.";
// presetStatus when the preset folder could not be read at instance creation.
inline constexpr const char* kPresetListUnavailable = "Liste indisponible : utiliser Actualiser My Presets.";

}  // namespace kinova::creative
