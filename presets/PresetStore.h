#pragma once
// The user preset folder: one JSON file per preset, written without ever replacing a file.

#include <string>
#include <vector>

#include "presets/Snapshot.h"

namespace kinova::presets {

// The folder presets are saved to: the system's per-user application data folder for the
// product's presets (see presetFolder); empty when no home folder can be found.
std::string directory();

// The folders the "My Presets" list is read from: directory(), then the folders earlier releases
// saved to on this system.
std::vector<std::string> readDirectories();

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

// list() over several folders, their entries taken together in ascending file name order; a file
// name found in more than one folder is read from the first.
std::vector<Snapshot> list(const std::vector<std::string>& directories);

}  // namespace kinova::presets
