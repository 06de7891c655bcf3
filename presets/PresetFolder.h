#pragma once
// Where each system keeps a user's presets: its folder for per-user application data.

#include <string>
#include <vector>

namespace kinova::presets {

enum class System { MacOS, Windows, Linux };

// The places of the current user that the folders are derived from; empty when unknown.
struct UserPlaces {
    std::string home;         // HOME (or the account's home); USERPROFILE on Windows
    std::string appData;      // APPDATA, Windows only
    std::string xdgDataHome;  // XDG_DATA_HOME, Linux only
};

// macOS: home + "/Library/Application Support/Ardentis/MovaraVadeV2Engine/Presets";
// Windows: APPDATA (else home\AppData\Roaming) + "\Ardentis\MovaraVadeV2Engine\Presets";
// Linux: XDG_DATA_HOME when it is an absolute path (else home/.local/share) +
// "/Ardentis/MovaraVadeV2Engine/Presets". Empty when the places give no base.
std::string presetFolder(System system, const UserPlaces& places);

// Folders earlier releases saved presets to on this system and that are still read, so that a
// move of the folder loses no preset: on Linux, the macOS path below home.
std::vector<std::string> earlierPresetFolders(System system, const UserPlaces& places);

// The system this code runs on, and its user's places read from the environment.
System currentSystem();
UserPlaces currentUserPlaces();

}  // namespace kinova::presets
