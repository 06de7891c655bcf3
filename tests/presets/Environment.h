#pragma once
// Sets and clears environment variables for one test and restores them afterwards, in the form
// the system's own code reads them (the process environment of Windows, environ elsewhere).

#include <stdlib.h>
#if defined(_WIN32)
#include <windows.h>
#endif

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kinova::presets::testing {

inline std::optional<std::string> variable(const std::string& name)
{
#if defined(_WIN32)
    char buffer[32768];
    const DWORD length = GetEnvironmentVariableA(name.c_str(), buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer) return std::nullopt;
    return std::string(buffer, length);
#else
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
#endif
}

inline void setVariable(const std::string& name, const std::optional<std::string>& value)
{
#if defined(_WIN32)
    SetEnvironmentVariableA(name.c_str(), value ? value->c_str() : nullptr);
#else
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
#endif
}

// Clears the named variables now and puts their values back at the end of its scope.
class VariablesGuard {
public:
    explicit VariablesGuard(std::vector<std::string> names)
    {
        for (std::string& name : names) {
            std::optional<std::string> saved = variable(name);
            setVariable(name, std::nullopt);
            saved_.emplace_back(std::move(name), std::move(saved));
        }
    }
    ~VariablesGuard()
    {
        for (const auto& [name, value] : saved_) setVariable(name, value);
    }
    VariablesGuard(const VariablesGuard&) = delete;
    VariablesGuard& operator=(const VariablesGuard&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace kinova::presets::testing
