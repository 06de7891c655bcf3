// The Windows forms of the preset store's file operations (see FileOperations.h).
#include "presets/FileOperations.h"

#include <windows.h>

namespace kinova::presets {

namespace {

// The wide form of a UTF-8 path; empty when the bytes are not UTF-8.
std::wstring widePath(const std::string& path)
{
    if (path.empty()) return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), wide.data(), size);
    return wide;
}

std::string utf8Name(const wchar_t* name)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name, -1, text.data(), size, nullptr, nullptr);
    text.resize(static_cast<size_t>(size - 1));
    return text;
}

bool isFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The lengths of the path's prefixes that name folders to create, shortest first: not the drive
// ("C:"), the root, or the server and share of a network path.
std::vector<size_t> folderPrefixes(const std::wstring& path)
{
    size_t skip = 0;
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        // \\server\share\...
        int separators = 0;
        for (skip = 2; skip < path.size() && separators < 2; ++skip)
            if (isSeparator(path[skip])) ++separators;
    } else if (path.size() >= 2 && path[1] == L':') {
        skip = 2;
    }
    std::vector<size_t> prefixes;
    for (size_t i = skip; i <= path.size(); ++i) {
        if (i == path.size() || isSeparator(path[i])) {
            if (i > skip && !isSeparator(path[i - 1])) prefixes.push_back(i);
        }
    }
    return prefixes;
}

}  // namespace

bool createFolders(const std::string& path)
{
    const std::wstring wide = widePath(path);
    if (wide.empty()) return false;
    std::vector<std::wstring> created;
    bool ok = true;
    for (const size_t length : folderPrefixes(wide)) {
        const std::wstring current = wide.substr(0, length);
        if (CreateDirectoryW(current.c_str(), nullptr)) {
            created.push_back(current);
        } else if (!isFolder(current)) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        for (auto it = created.rbegin(); it != created.rend(); ++it) RemoveDirectoryW(it->c_str());
    }
    return ok;
}

bool writeNewFile(const std::string& path, std::string_view bytes)
{
    const std::wstring wide = widePath(path);
    if (wide.empty()) return false;
    // CREATE_NEW fails when the name exists, whatever it names.
    const HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    while (ok && !bytes.empty()) {
        const DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        ok = WriteFile(file, bytes.data(), chunk, &written, nullptr) && written > 0;
        if (ok) bytes.remove_prefix(written);
    }
    ok = ok && FlushFileBuffers(file);
    if (!CloseHandle(file)) ok = false;
    if (!ok) DeleteFileW(wide.c_str());
    return ok;
}

bool linkWithoutReplacing(const std::string& from, const std::string& to)
{
    const std::wstring source = widePath(from);
    const std::wstring target = widePath(to);
    if (source.empty() || target.empty()) return false;
    if (!CreateHardLinkW(target.c_str(), source.c_str(), nullptr)) return false;
    DeleteFileW(source.c_str());
    return true;
}

bool renameWithoutReplacing(const std::string& from, const std::string& to)
{
    const std::wstring source = widePath(from);
    const std::wstring target = widePath(to);
    if (source.empty() || target.empty()) return false;
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists; within one
    // volume it is a rename, so the file appears whole under its final name.
    return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

bool removeFile(const std::string& path)
{
    const std::wstring wide = widePath(path);
    return !wide.empty() && DeleteFileW(wide.c_str()) != 0;
}

OpenFolder openFolder(const std::string& path)
{
    std::wstring wide = widePath(path);
    if (wide.empty() || !isFolder(wide)) return {};
    return WindowsFolder{std::move(wide)};
}

std::vector<std::string> entryNames(const OpenFolder& folder)
{
    std::vector<std::string> names;
    if (!folder.valid()) return names;
    WIN32_FIND_DATAW entry;
    const HANDLE search =
        FindFirstFileExW((folder.path + L"\\*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = utf8Name(entry.cFileName);
        if (!name.empty() && name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

std::optional<std::string> readRegularFile(const OpenFolder& folder, const std::string& name, size_t limit)
{
    if (!folder.valid()) return std::nullopt;
    const std::wstring wideName = widePath(name);
    if (wideName.empty()) return std::nullopt;
    const std::wstring path = folder.path + L"\\" + wideName;
    // FILE_FLAG_OPEN_REPARSE_POINT opens a symbolic link or junction itself rather than its target,
    // so it is seen and refused below.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    struct Closer {
        HANDLE handle;
        ~Closer() { CloseHandle(handle); }
    } closer{file};

    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info)) return std::nullopt;
    if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) !=
        0)
        return std::nullopt;
    const unsigned long long size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > limit) return std::nullopt;

    // One byte more than the limit tells a file that grew since its size was read from one that did not.
    std::string bytes(limit + 1, '\0');
    size_t total = 0;
    while (total < bytes.size()) {
        const size_t wanted = bytes.size() - total;
        DWORD got = 0;
        if (!ReadFile(file, bytes.data() + total, wanted > 0x40000000u ? 0x40000000u : static_cast<DWORD>(wanted), &got,
                      nullptr))
            return std::nullopt;
        if (got == 0) break;
        total += got;
    }
    if (total > limit) return std::nullopt;
    bytes.resize(total);
    return bytes;
}

}  // namespace kinova::presets
