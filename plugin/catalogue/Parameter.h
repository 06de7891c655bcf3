#pragma once
// One row of the parameter catalogue: an engine parameter as the panel declares it.

#include <cstdint>
#include <string>
#include <vector>

namespace kinova::creative {

enum class ParameterKind : int32_t {
    Double = 0,
    Choice = 1,
    Boolean = 2,
};

struct Parameter {
    const char* id;     // OFX parameter name, the key used everywhere
    const char* label;  // label, short label and long label
    const char* group;  // group id, "" for a parameter on the page itself
    ParameterKind kind;
    double defaultValue;  // option index for a choice, 0 or 1 for a boolean
    double minimum;
    double maximum;
    const char* hint;
    std::vector<std::string> options;  // option labels of a choice, index 0 first
};

}  // namespace kinova::creative
