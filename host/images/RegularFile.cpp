#include "host/images/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/HostError.h"

// Windows has no sockets or FIFOs among files, and nothing to close on exec.
#ifndef S_ISSOCK
#define S_ISSOCK(mode) 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
// Bytes as they are stored, where a system would translate line ends.
#ifndef O_BINARY
#define O_BINARY 0
#endif

namespace kinova::host {

namespace {

std::string kindReason(mode_t mode)
{
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return S_ISREG(mode) ? "" : "it is not a regular file";
}

// Opened without waiting (a FIFO with no writer would block the open itself); -1 with errno set.
int openNow(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_BINARY); }

}  // namespace

std::string notRegularReason(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    return kindReason(st.st_mode);
}

std::string readRegularFile(const std::string& path, std::size_t limit, const std::string& what)
{
    const std::string failure = "cannot read " + what + " " + path + ": ";
    const int fd = openNow(path);
    if (fd < 0) throw HostError(failure + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw HostError(failure + std::strerror(errno));
    if (const std::string kind = kindReason(st.st_mode); !kind.empty()) throw HostError(failure + kind);
    const auto tooLarge = [&] {
        return HostError(failure + "it is larger than the " + std::to_string(limit) + " bytes this program reads");
    };
    if (static_cast<unsigned long long>(st.st_size) > limit) throw tooLarge();
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw HostError(failure + std::strerror(errno));
        if (n == 0) break;
        // A file that grows while it is read is held to the bound too.
        if (bytes.size() + static_cast<std::size_t>(n) > limit) throw tooLarge();
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
}

}  // namespace kinova::host
