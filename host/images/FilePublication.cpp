#include "host/images/FilePublication.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>

#include "host/HostError.h"

namespace kinova::host {

std::string temporaryPath(const std::string& path, const std::string& unique)
{
    namespace fs = std::filesystem;
    const fs::path final(path);
    std::string stem = final.filename().string();
    // Any final name the file system takes gets a temporary name it takes too: a long name is cut
    // (on a character boundary of UTF-8) to leave room for the dot and the unique part.
    constexpr std::size_t kLongestName = 255;
    if (1 + stem.size() + unique.size() > kLongestName) {
        std::size_t keep = kLongestName - 1 - std::min(unique.size(), kLongestName - 1);
        while (keep > 0 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80) --keep;
        stem.resize(keep);
    }
    return (final.parent_path() / ("." + stem + unique)).string();
}

void publishFile(const std::string& path, const std::string& failure,
                 const std::function<void(const std::string&)>& write)
{
    namespace fs = std::filesystem;
    static std::atomic<unsigned long> serial{0};
    const fs::path final(path);
    // Hidden and unique per process and call: frames are written on several threads at once.
    const std::string temporary =
        temporaryPath(path, "." + std::to_string(::getpid()) + "." + std::to_string(serial++) + ".tmp");
    try {
        write(temporary);
    } catch (...) {
        std::remove(temporary.c_str());
        throw;
    }
    std::error_code ec;
    fs::rename(temporary, final, ec);
    if (ec) {
        std::remove(temporary.c_str());
        throw HostError(failure + ": " + ec.message());
    }
}

}  // namespace kinova::host
