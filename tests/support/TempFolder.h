#pragma once
// A fresh folder under the system's temporary directory for one test, removed with everything in
// it afterwards. A folder that cannot be made throws, which fails the test that asked for it.

#include <stdlib.h>
#if defined(_WIN32)
#include <windows.h>
#endif

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace kinova::testing {

class TempFolder {
public:
    // The folder is named kinova-<purpose>-XXXXXX, so a folder left by a crashed run says whose it is.
    explicit TempFolder(const std::string& purpose = "test")
    {
#if defined(_WIN32)
        // No mkdtemp: a name of this process and a counter, tried until one is free.
        static std::atomic<unsigned> counter{0};
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const std::filesystem::path candidate =
                base /
                ("kinova-" + purpose + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
            if (CreateDirectoryW(candidate.c_str(), nullptr)) {
                path_ = candidate.string();
                return;
            }
        }
        throw std::runtime_error("cannot make a temporary folder under " + base.string());
#else
        std::string pattern = (std::filesystem::temp_directory_path() / ("kinova-" + purpose + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder " + pattern);
        path_ = pattern;
#endif
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // The path of an entry of the folder.
    std::string operator/(const std::string& child) const { return path_ + "/" + child; }

private:
    std::string path_;
};

}  // namespace kinova::testing
