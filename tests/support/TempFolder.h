#pragma once
// A fresh folder under the system's temporary directory for one test, removed with everything in
// it afterwards. A folder that cannot be made throws, which fails the test that asked for it.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace kinova::testing {

class TempFolder {
public:
    // The folder is named kinova-<purpose>-XXXXXX, so a folder left by a crashed run says whose it is.
    explicit TempFolder(const std::string& purpose = "test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / ("kinova-" + purpose + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder " + pattern);
        path_ = pattern;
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
