#pragma once
// The bytes of one preset file: the JSON writer and the reader that turns bytes into a valid preset.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "presets/Snapshot.h"

namespace kinova::presets {

inline constexpr const char* kPresetFormat = "MovaraVadeV2EnginePreset";
inline constexpr const char* kPresetExtension = "kvpreset";
// Larger files are never read, so a stray big file cannot stall the panel.
inline constexpr size_t kMaximumPresetBytes = 65536;

// Pretty-printed JSON with sorted keys holding "format", "name", "values" and "version" 1;
// none when the name cannot be encoded (it is not valid UTF-8).
std::optional<std::string> encodePreset(const Snapshot& s);

// The validated preset held by a file's bytes, with `id` = fileName; none when the bytes are
// too many, are not a JSON object of this format and version 1 with a string name and an
// object of numbers, or when the values do not validate. Never throws.
std::optional<Snapshot> decodePreset(std::string_view bytes, const std::string& fileName);

}  // namespace kinova::presets
