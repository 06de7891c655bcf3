/*
 * Hands a writer a temporary path beside the target and renames the result into place once the
 * writer returns, so the writer must have closed its file by then.
 */
#include "host/images/FilePublication.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "host/HostError.h"

namespace kinova::host {

void publishFile(const std::string& path, const std::string& failure,
                 const std::function<void(const std::string&)>& write) {
    namespace fs = std::filesystem;
    static std::atomic<unsigned long> serial{0};
    const fs::path final(path);
    // Hidden and unique per process and call: frames are written on several threads at once.
    const std::string name = "." + final.filename().string() + "." + std::to_string(::getpid()) + "." +
                             std::to_string(serial++) + ".tmp";
    // Staying in the target's folder keeps both names on one file system, which the rename needs.
    const std::string temporary = (final.parent_path() / name).string();
    try {
        write(temporary);
    } catch (...) {
        // The writer may have failed before creating the file; the result of remove is ignored for
        // that reason.
        std::remove(temporary.c_str());
        throw;
    }
    // The error_code overload does not throw, so the temporary file can be removed before
    // HostError is raised.
    std::error_code ec;
    fs::rename(temporary, final, ec);
    if (ec) {
        std::remove(temporary.c_str());
        throw HostError(failure + ": " + ec.message());
    }
}

}  // namespace kinova::host
