#pragma once
// The catalogue of engine parameters: the one list that describe, fetch, presets and tests read.

#include <vector>

#include "plugin/catalogue/Parameter.h"

namespace kinova::creative {

// The 81 rows in panel order, with the built-in preset names as the options of `preset`.
std::vector<Parameter> parameters();

// Throws std::logic_error when a row clashes with a reserved name, a group parameter or
// another row ("Duplicate OFX parameter: " + name), or names an unknown group.
void validateDescriptorIds(const std::vector<Parameter>& rows);

}  // namespace kinova::creative
