/*
 * Draws 16 bytes from the operating system and formats them as UUID text. Drawing and formatting
 * are separate steps, so given bytes yield the same text each time. When the draw fails the result
 * is none, never a UUID made from the zeroed array.
 */
#include "presets/RandomUuid.h"

#if defined(_WIN32)
#include <windows.h>
// After windows.h, whose types it uses.
#include <bcrypt.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <sys/random.h>

#include <cerrno>
#endif

#include <cstddef>

namespace kinova::presets {

namespace {

// Fills bytes from the system's cryptographic random source.
bool systemRandomBytes(unsigned char* bytes, size_t size)
{
#if defined(_WIN32)
    return BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
#elif defined(__linux__)
    size_t filled = 0;
    while (filled < size) {
        // May return fewer bytes than asked or be interrupted by a signal, so the loop carries on
        // from filled.
        const ssize_t got = ::getrandom(bytes + filled, size - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        filled += static_cast<size_t>(got);
    }
    if (filled == size) return true;
    // Kernels before 3.17 have no getrandom call.
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd, bytes + filled, size - filled);
        if (got < 0 && errno == EINTR) continue;
        // Zero ends the loop as well as an error, since a source at its end would otherwise spin
        // forever.
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
    }
    ::close(fd);
    return filled == size;
#else
    return ::getentropy(bytes, size) == 0;
#endif
}

}  // namespace

std::string versionFourUuid(std::array<unsigned char, 16> bytes)
{
    // Only the high four bits change: 0xAB becomes 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    // The top two bits become 10, so 0xFF becomes 0xBF and this digit is 8, 9, A or B.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Four hyphens and 32 digits make up the 36 characters reserved.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

std::optional<std::string> randomUuid()
{
    std::array<unsigned char, 16> bytes{};
    if (!systemRandomBytes(bytes.data(), bytes.size())) return std::nullopt;
    return versionFourUuid(bytes);
}

}  // namespace kinova::presets
