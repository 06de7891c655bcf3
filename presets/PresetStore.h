#pragma once
// The user preset folder: one JSON file per preset, written without ever replacing a file.

#include <string>
#include <vector>

#include "presets/Snapshot.h"

namespace kinova::presets {

// $HOME (or the account's home when HOME is unset or empty) followed by the product's preset
// folder; empty when no home directory can be found.
std::string directory();

// Validates s and stores it as a new file named by a fresh UUID with the extension "kvpreset";
// returns the stored snapshot with that file name as id. Creates the folder and its parents on
// first use. Throws std::runtime_error with the validation message or the French message of
// the step that failed; a failed save leaves no file behind. A preset the list would not show (the
// list holds 257 already) is refused, so every preset saved is one that can be loaded.
Snapshot save(Snapshot s, const std::string& directory);

// save() under a given file name: publication fails rather than replace an existing file.
Snapshot saveAs(Snapshot s, const std::string& directory, const std::string& fileName);

// The valid presets of the folder in ascending file name order, at most 257; files that are
// pending, too large, not regular files, links, or not valid presets are left out. Never throws
// for a missing folder or bad files.
std::vector<Snapshot> list(const std::string& directory);

}  // namespace kinova::presets
