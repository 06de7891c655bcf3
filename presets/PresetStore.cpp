#include "presets/PresetStore.h"

#include <pwd.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "presets/FileOperations.h"
#include "presets/PresetFormat.h"
#include "presets/Validation.h"

namespace kinova::presets {

namespace {

constexpr const char* kFolderBelowHome = "/Library/Application Support/Ardentis/MovaraVadeV2Engine/Presets";
// The "My Presets" menu shows this many entries at most.
constexpr size_t kMaximumListed = 257;
// A save refused because its preset could not be reached from the menu.
constexpr const char* kListFull = "Impossible de memoriser le preset : la liste est pleine (257 presets).";

std::string homeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return {};
}

std::string newFileName()
{
    uuid_t uuid;
    ::uuid_generate_random(uuid);
    char text[37];
    ::uuid_unparse_upper(uuid, text);
    return std::string(text) + "." + kPresetExtension;
}

bool hasPresetExtension(const std::string& name)
{
    return std::filesystem::path(name).extension() == std::string(".") + kPresetExtension;
}

}  // namespace

std::string directory()
{
    const std::string home = homeDirectory();
    if (home.empty()) return {};
    return home + kFolderBelowHome;
}

Snapshot save(Snapshot s, const std::string& directory)
{
    return saveAs(std::move(s), directory, newFileName());
}

Snapshot saveAs(Snapshot s, const std::string& directory, const std::string& fileName)
{
    s = validate(std::move(s));
    // The menu lists the first presets in file name order: with the list full, a new file is either
    // not listed or hides one that was, so neither the preset nor the folder would stay reachable.
    if (list(directory).size() >= kMaximumListed) throw std::runtime_error(kListFull);
    if (!createFolders(directory)) throw std::runtime_error("Impossible de creer le dossier de presets.");

    const std::optional<std::string> bytes = encodePreset(s);
    // Written under a hidden name that the list never shows, then published in one rename, so
    // no reader ever sees a half-written preset.
    const std::string pending = directory + "/." + fileName + ".pending";
    if (!bytes || !writeNewFile(pending, *bytes)) throw std::runtime_error("Impossible de memoriser le preset.");
    if (!renameWithoutReplacing(pending, directory + "/" + fileName)) {
        ::unlink(pending.c_str());
        throw std::runtime_error("Impossible de publier le preset.");
    }
    // Saves running at the same moment may have filled the list in between: a preset the menu will
    // not show is taken back.
    const std::vector<Snapshot> listed = list(directory);
    if (std::none_of(listed.begin(), listed.end(), [&](const Snapshot& p) { return p.id == fileName; })) {
        ::unlink((directory + "/" + fileName).c_str());
        throw std::runtime_error(kListFull);
    }
    s.id = fileName;
    return s;
}

std::vector<Snapshot> list(const std::string& directory)
{
    std::vector<Snapshot> presets;
    const FileDescriptor folder = openFolder(directory);
    if (!folder.valid()) return presets;
    std::vector<std::string> names = entryNames(folder);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (presets.size() >= kMaximumListed) break;
        if (!hasPresetExtension(name)) continue;
        const std::optional<std::string> bytes = readRegularFile(folder, name, kMaximumPresetBytes);
        if (!bytes) continue;
        std::optional<Snapshot> snapshot = decodePreset(*bytes, name);
        if (snapshot) presets.push_back(std::move(*snapshot));
    }
    return presets;
}

}  // namespace kinova::presets
