/*
 * Creates folders, writes files that must not exist yet, moves them without overwriting, and lists
 * and reads a folder's contents through POSIX calls. Failed system calls come back as false, an
 * empty list or nullopt. Reading starts from an open folder, and files are opened relative to its
 * descriptor, so a folder renamed in between is still the one read. The functions share no state
 * beyond the descriptors passed to them.
 */
#include "presets/FileOperations.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

namespace kinova::presets {

namespace {

bool isFolder(const std::string& path)
{
    // stat follows symbolic links, so a link to a folder counts as a folder.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool writeAll(int fd, std::string_view bytes)
{
    // write may accept only part of the bytes, so each pass drops what was taken and goes on with
    // the rest.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

#if defined(__linux__)
// -1 with errno ENOSYS when neither the C library nor the kernel headers know the call.
int renameNoReplace(const char* from, const char* to)
{
#if defined(RENAME_NOREPLACE)
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#elif defined(SYS_renameat2)
    constexpr unsigned int kNoReplace = 1u << 0;
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, kNoReplace));
#else
    (void)from;
    (void)to;
    errno = ENOSYS;
    return -1;
#endif
}
#endif

}  // namespace

// Builds the path one level at a time. For /a/b/c with only /a present, it records /a/b and /a/b/c
// as created; if the last one fails, /a/b is removed again and /a stays.
bool createFolders(const std::string& path)
{
    if (path.empty()) return false;
    std::vector<std::string> created;
    std::filesystem::path prefix;
    bool ok = true;
    for (const std::filesystem::path& part : std::filesystem::path(path)) {
        prefix /= part;
        // The root is never created, and a trailing slash yields an empty last part.
        if (part.empty() || prefix == prefix.root_path()) continue;
        const std::string current = prefix.string();
        // Trying mkdir before looking means a folder made meanwhile by another process is
        // accepted, and is not recorded as ours to remove.
        if (::mkdir(current.c_str(), 0755) == 0) {
            created.push_back(current);
        } else if (!isFolder(current)) {
            // Something else is in the way, or the folder cannot be made here.
            ok = false;
            break;
        }
    }
    if (!ok) {
        // Deepest first, because rmdir removes only empty folders.
        for (auto it = created.rbegin(); it != created.rend(); ++it) ::rmdir(it->c_str());
    }
    return ok;
}

bool writeNewFile(const std::string& path, std::string_view bytes)
{
    // O_EXCL makes the open fail when the name is taken, so the unlink after a later failure
    // concerns a file this call created.
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close can report a late write error, so it counts towards the result.
    if (::close(fd) != 0) ok = false;
    if (!ok) ::unlink(path.c_str());
    return ok;
}

bool linkWithoutReplacing(const std::string& from, const std::string& to)
{
    // link fails when the target name exists, which is what prevents replacing it.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

bool renameWithoutReplacing(const std::string& from, const std::string& to)
{
#if defined(__APPLE__)
    return ::renamex_np(from.c_str(), to.c_str(), RENAME_EXCL) == 0;
#elif defined(__linux__)
    if (renameNoReplace(from.c_str(), to.c_str()) == 0) return true;
    // These two codes mean the flag or the call is unsupported here; others, such as EEXIST, are
    // final answers.
    if (errno != EINVAL && errno != ENOSYS) return false;
    return linkWithoutReplacing(from, to);
#else
    return linkWithoutReplacing(from, to);
#endif
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

OpenFolder openFolder(const std::string& path)
{
    return FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::vector<std::string> entryNames(const OpenFolder& folder)
{
    std::vector<std::string> names;
    if (!folder.valid()) return names;
    // The directory stream takes over its descriptor, so it gets its own copy.
    const int copy = ::dup(folder.get());
    if (copy < 0) return names;
    DIR* stream = ::fdopendir(copy);
    if (stream == nullptr) {
        ::close(copy);
        return names;
    }
    ::rewinddir(stream);
    // A duplicated descriptor shares its read position with the original; without the rewind, a
    // second listing would start where the first ended.
    while (const dirent* entry = ::readdir(stream)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(stream);
    return names;
}

std::optional<std::string> readRegularFile(const OpenFolder& folder, const std::string& name, size_t limit)
{
    if (!folder.valid()) return std::nullopt;
    // O_NOFOLLOW refuses a symbolic link as the last component, and O_NONBLOCK keeps the open from
    // waiting on a pipe.
    const FileDescriptor file(
        ::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.valid()) return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<unsigned long long>(info.st_size) > limit)
        return std::nullopt;

    // One byte more than the limit tells a file that grew since fstat from one that did not.
    std::string bytes(limit + 1, '\0');
    size_t total = 0;
    // With a limit of 4, the buffer holds 5: a 4-byte file ends with total 4 and is returned,
    // while one grown to 6 reaches 5 and is refused.
    while (total < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + total, bytes.size() - total);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) break;
        total += static_cast<size_t>(got);
    }
    if (total > limit) return std::nullopt;
    bytes.resize(total);
    return bytes;
}

}  // namespace kinova::presets
