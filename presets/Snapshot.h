#pragma once
// A named set of preset values keyed by parameter id and position key, as stored by the user.

#include <map>
#include <string>

namespace kinova::presets {

struct Snapshot {
    std::string id;    // file name in the preset folder; empty until the preset is stored
    std::string name;  // the user's name for it, UTF-8
    std::map<std::string, double> values;
};

}  // namespace kinova::presets
