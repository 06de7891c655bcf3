#pragma once
// A user's edit whose reaction failed in a way the effect only tells its panel: the project's
// effect has no dialogs and writes the failure of a command (a preset save on a read-only disk)
// into a status text. The command line says it and fails instead of exiting 0.

#include <map>
#include <string>

#include "host/Instance.h"

namespace kinova::host::cli {

// The texts that begin a status reporting a failed command, in the effect's panel language.
inline constexpr const char* kFailureStatusPrefixes[] = {"Preset : ", "Preset indisponible"};

class EditStatus {
public:
    // The string parameters' texts before an edit.
    explicit EditStatus(const Instance& instance);
    // Throws HostError naming the edit, the parameter and its text when the edit changed a string
    // parameter to a text reporting a failure.
    void check(const Instance& instance, const std::string& edit) const;

private:
    std::map<std::string, std::string> before_;
};

}  // namespace kinova::host::cli
