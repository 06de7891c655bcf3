/*
 * Creates a uniquely named directory on construction, keeps its path as a string and deletes the
 * tree on destruction, so a test's files last as long as the object. A constructor that returns
 * has made the directory; one that fails throws, and then no destructor runs.
 */
#pragma once
// A fresh folder under the system's temporary directory, removed with everything in it.

#include <stdlib.h>
#if defined(_WIN32)
#include <windows.h>
#endif

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace kinova::presets::testing {

class TempFolder {
public:
    TempFolder()
    {
#if defined(_WIN32)
        // No mkdtemp: a name of this process and a counter, tried until one is free.
        static std::atomic<unsigned> counter{0};
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const std::filesystem::path candidate =
                base / ("kinova-presets-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
            // Creation fails if the name exists, so this call is itself the test for a free one.
            if (CreateDirectoryW(candidate.c_str(), nullptr)) {
                path_ = candidate.string();
                return;
            }
        }
        throw std::runtime_error("no temporary folder");
#else
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/kinova-presets-XXXXXX";
        // mkdtemp overwrites the six X in place, so pattern afterwards holds the real name.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
#endif
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // With an error code, file system failures do not throw out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the directory while the other object still names it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& child) const { return path_ + "/" + child; }

private:
    std::string path_;
};

}  // namespace kinova::presets::testing
