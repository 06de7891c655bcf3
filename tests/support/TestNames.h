#pragma once
// Readable names for table-driven test cases: letters, digits and underscores only.

#include <cctype>
#include <string>

namespace kinova::testing {

inline std::string testName(const std::string& text)
{
    std::string name;
    for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

}  // namespace kinova::testing
