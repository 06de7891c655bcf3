#include "render/DiagnosticLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstring>

namespace kinova::render {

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

void diagnosticLog(const char* text) noexcept { appendLogLine(kDiagnosticLogPath, text); }

}  // namespace kinova::render
