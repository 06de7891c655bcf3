#include "presets/PresetStore.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "presets/FileOperations.h"
#include "presets/PresetFolder.h"
#include "presets/PresetFormat.h"
#include "presets/RandomUuid.h"
#include "presets/Validation.h"

namespace kinova::presets {

namespace {

// The "My Presets" menu shows this many entries at most.
constexpr size_t kMaximumListed = 257;
// A save refused because its preset could not be reached from the menu.
constexpr const char* kListFull = "Impossible de memoriser le preset : la liste est pleine (257 presets).";

std::string newFileName()
{
    const std::optional<std::string> uuid = randomUuid();
    if (!uuid) throw std::runtime_error("Impossible de memoriser le preset.");
    return *uuid + "." + kPresetExtension;
}

bool hasPresetExtension(const std::string& name)
{
    // The extension is only the last dotted part, so a leftover "X.kvpreset.pending" does not
    // match.
    return std::filesystem::path(name).extension() == std::string(".") + kPresetExtension;
}

}  // namespace

std::string directory() { return presetFolder(currentSystem(), currentUserPlaces()); }

std::vector<std::string> readDirectories()
{
    const UserPlaces places = currentUserPlaces();
    std::vector<std::string> folders{presetFolder(currentSystem(), places)};
    for (std::string& earlier : earlierPresetFolders(currentSystem(), places)) folders.push_back(std::move(earlier));
    return folders;
}

namespace {

// The names of preset files in the folders, each once: an upper bound of what the list holds, had
// without reading a file.
std::size_t presetFileCount(const std::vector<std::string>& directories)
{
    std::vector<std::string> names;
    for (const std::string& directory : directories) {
        const OpenFolder folder = openFolder(directory);
        if (!folder.valid()) continue;
        for (std::string& name : entryNames(folder))
            if (hasPresetExtension(name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return static_cast<std::size_t>(std::unique(names.begin(), names.end()) - names.begin());
}

// True when the list of the folders holds at least `count` presets. Fewer files than that say so
// without reading them, as for nearly every save.
bool listHolds(const std::vector<std::string>& directories, std::size_t count)
{
    return presetFileCount(directories) >= count && list(directories).size() >= count;
}

// The folders the menu lists when presets are saved to `directory`: the earlier ones too when it is
// this system's current folder.
std::vector<std::string> listedWith(const std::string& directory)
{
    if (directory == presets::directory()) return readDirectories();
    return {directory};
}

}  // namespace

Snapshot save(Snapshot s, const std::string& directory)
{
    // An invalid snapshot fails with its validation message before a name is drawn.
    s = validate(std::move(s));
    return saveAs(std::move(s), directory, newFileName());
}

Snapshot saveAs(Snapshot s, const std::string& directory, const std::string& fileName)
{
    s = validate(std::move(s));
    // The menu lists the first presets in file name order: with the list full, a new file is either
    // not listed or hides one that was, so neither the preset nor the folder would stay reachable.
    const std::vector<std::string> folders = listedWith(directory);
    if (listHolds(folders, kMaximumListed)) throw std::runtime_error(kListFull);
    if (!createFolders(directory)) throw std::runtime_error("Impossible de creer le dossier de presets.");

    const std::optional<std::string> bytes = encodePreset(s);
    // Written under a hidden name that the list never shows, then published in one rename, so
    // no reader ever sees a half-written preset.
    const std::string pending = directory + kPathSeparator + "." + fileName + ".pending";
    if (!bytes || !writeNewFile(pending, *bytes)) throw std::runtime_error("Impossible de memoriser le preset.");
    if (!renameWithoutReplacing(pending, directory + kPathSeparator + fileName)) {
        removeFile(pending);
        throw std::runtime_error("Impossible de publier le preset.");
    }
    // Saves running at the same moment may have filled the list in between: a preset the menu will
    // not show is taken back (with fewer files than the list holds, every valid one is listed).
    const auto listed = [&] {
        if (presetFileCount(folders) < kMaximumListed) return true;
        const std::vector<Snapshot> shown = list(folders);
        return std::any_of(shown.begin(), shown.end(), [&](const Snapshot& p) { return p.id == fileName; });
    };
    if (!listed()) {
        removeFile(directory + kPathSeparator + fileName);
        throw std::runtime_error(kListFull);
    }
    s.id = fileName;
    return s;
}

std::vector<Snapshot> list(const std::string& directory) { return list(std::vector<std::string>{directory}); }

std::vector<Snapshot> list(const std::vector<std::string>& directories)
{
    std::vector<OpenFolder> folders;
    // Each entry name with the folder it was found in; a name found in several folders is read
    // from the first of them.
    std::vector<std::pair<std::string, size_t>> names;
    for (const std::string& directory : directories) {
        OpenFolder folder = openFolder(directory);
        if (!folder.valid()) continue;
        for (std::string& name : entryNames(folder)) names.emplace_back(std::move(name), folders.size());
        folders.push_back(std::move(folder));
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                names.end());

    std::vector<Snapshot> presets;
    for (const auto& [name, index] : names) {
        if (presets.size() >= kMaximumListed) break;
        if (!hasPresetExtension(name)) continue;
        const std::optional<std::string> bytes = readRegularFile(folders[index], name, kMaximumPresetBytes);
        if (!bytes) continue;
        std::optional<Snapshot> snapshot = decodePreset(*bytes, name);
        if (snapshot) presets.push_back(std::move(*snapshot));
    }
    return presets;
}

}  // namespace kinova::presets
