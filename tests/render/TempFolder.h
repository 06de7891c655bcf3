#pragma once
// A fresh temporary folder for one test, removed with everything in it afterwards.

#if defined(_WIN32)
#include <windows.h>
#endif

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kinova::render::test {

class TempFolder {
public:
    TempFolder()
    {
#if defined(_WIN32)
        // No mkdtemp: a name of this process and a counter, tried until one is free.
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 1000 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate = std::filesystem::temp_directory_path() /
                ("kinova-render-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
            if (CreateDirectoryW(candidate.c_str(), nullptr)) path_ = candidate;
        }
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "kinova-render-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
#endif
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace kinova::render::test
