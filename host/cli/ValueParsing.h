#pragma once
// Turning the text of --set and --key into a parameter value of the parameter's own type.

#include <string>
#include <vector>

#include "host/ParamValue.h"

namespace kinova::host {
class Param;
}

namespace kinova::host::cli {

// Throws HostError with a message that names the parameter, its type and what was expected.
ParamValue parseParamValue(const Param& param, const std::string& text);

// A finite decimal number, blanks around it allowed; subnormal numbers included.
bool parseNumber(const std::string& text, double* out);

// "Double2D" for "OfxParamTypeDouble2D".
std::string shortTypeName(const std::string& type);

// The parameter name closest to a mistyped one, or "" when none is close: within
// maximumDistance edits, or by default a third of the name's length and at least three.
std::string closestName(const std::string& name, const std::vector<std::string>& candidates,
                        std::size_t maximumDistance = 0);

}  // namespace kinova::host::cli
