#pragma once
// A folder found to exist on Windows, named by its wide-character path; empty when none.

#include <string>

namespace kinova::presets {

struct WindowsFolder {
    std::wstring path;
    bool valid() const { return !path.empty(); }
};

}  // namespace kinova::presets
