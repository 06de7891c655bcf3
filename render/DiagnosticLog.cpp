#include "render/DiagnosticLog.h"

#if defined(_WIN32)
#include <windows.h>

#include <string>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

#include <cstring>

namespace kinova::render {

#if defined(_WIN32)

namespace {

std::string temporaryLogPath()
{
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return {};
    std::wstring path(folder, length);
    path += L"MovaraVadeV2Engine.log";
    const int size = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, text.data(), size, nullptr, nullptr);
    text.resize(static_cast<size_t>(size - 1));
    return text;
}

}  // namespace

const char* diagnosticLogPath() noexcept
{
    try {
        static const std::string path = temporaryLogPath();
        return path.empty() ? nullptr : path.c_str();
    } catch (...) {
        return nullptr;
    }
}

void appendLogLine(const char* path, const char* text) noexcept
{
    if (path == nullptr || text == nullptr) return;
    try {
        const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
        if (size <= 1) return;
        std::wstring widePath(static_cast<size_t>(size), L'\0');
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, widePath.data(), size);
        // Append-only access, so every write lands at the end; a link or junction planted under
        // the name is opened as itself and refused below, as is a second hard link to a file.
        const HANDLE file =
            CreateFileW(widePath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
        BY_HANDLE_FILE_INFORMATION info;
        if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
            (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0 &&
            info.nNumberOfLinks == 1) {
            // One write per line, so lines of concurrent writers interleave whole.
            std::string line = text;
            line += '\n';
            DWORD written = 0;
            WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        }
        CloseHandle(file);
    } catch (...) {
        // Out of memory: the line is dropped.
    }
}

#else

const char* diagnosticLogPath() noexcept { return kDiagnosticLogPath; }

void appendLogLine(const char* path, const char* text) noexcept
{
    if (path == nullptr || text == nullptr) return;
    // O_NONBLOCK: a FIFO planted under the name would otherwise hold the render until a reader comes.
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return;
    struct stat st;
    // Checked on the opened descriptor, so the file cannot be swapped between the check and the write.
    // Anyone may plant a hard link to one of our own files (a shell start-up file, say) under the
    // name: it passes the owner check, so a second link is refused too.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1) {
        char newline = '\n';
        iovec parts[2] = {{const_cast<char*>(text), std::strlen(text)}, {&newline, 1}};
        // One append per line, so lines of concurrent writers interleave whole.
        ssize_t written = ::writev(fd, parts, 2);
        (void)written;
    }
    ::close(fd);
}

#endif

void diagnosticLog(const char* text) noexcept { appendLogLine(diagnosticLogPath(), text); }

}  // namespace kinova::render
