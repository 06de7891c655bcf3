#pragma once
// The file operations the preset store relies on, each with the guarantee it is used for: POSIX
// forms in FileOperations.cpp, Windows forms in FileOperationsWindows.cpp. Paths are UTF-8.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include "presets/WindowsFolder.h"
#else
#include "presets/FileDescriptor.h"
#endif

namespace kinova::presets {

#if defined(_WIN32)
using OpenFolder = WindowsFolder;
inline constexpr const char* kPathSeparator = "\\";
#else
using OpenFolder = FileDescriptor;
inline constexpr const char* kPathSeparator = "/";
#endif

// Creates the folder and any missing parents; true when it exists as a folder afterwards.
// On failure the folders this call created are removed again, so nothing is left behind.
bool createFolders(const std::string& path);

// Writes a new file that did not exist (never opens an existing one), fully and flushed to
// disk. On failure a file this call created is removed; an existing file is left untouched.
bool writeNewFile(const std::string& path, std::string_view bytes);

// Renames from to to, failing rather than replacing an existing to. Uses the kernel's
// no-replace rename and falls back to linkWithoutReplacing where the file system refuses it
// (Windows: MoveFileExW without MOVEFILE_REPLACE_EXISTING, which refuses an existing to).
bool renameWithoutReplacing(const std::string& from, const std::string& to);

// The fallback publication: a hard link (which fails when to exists), then from is unlinked.
bool linkWithoutReplacing(const std::string& from, const std::string& to);

// Removes a file (never a folder); true when it was removed.
bool removeFile(const std::string& path);

// The folder opened for listing and reading, so its entries are read relative to it (on Windows,
// its path once found to be a folder); invalid when it is missing or unreadable.
OpenFolder openFolder(const std::string& path);

// The entry names of an open folder, without "." and "..", in no particular order.
std::vector<std::string> entryNames(const OpenFolder& folder);

// The bytes of a regular file of the folder, never following a symbolic link, never blocking
// on a FIFO and never taking more than limit bytes: none when the entry is anything else, is
// larger than limit (by its size or by what a read returns), or cannot be read.
std::optional<std::string> readRegularFile(const OpenFolder& folder, const std::string& name, size_t limit);

}  // namespace kinova::presets
