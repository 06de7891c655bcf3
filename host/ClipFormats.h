#pragma once
// The formats the host proposes to a plug-in's clips: the deepest depth the effect supports and
// the richest components a clip takes.

#include <string>
#include <vector>

#include "host/PropertySet.h"

namespace kinova::host {

// The deepest depth of the effect's supported list, float first; float when it names none.
std::string preferredDepth(const PropertySet& effect);
// RGBA, then RGB, then alpha, as the clip supports them; RGBA when it names none.
std::string preferredComponents(const PropertySet& clip);
bool listed(const std::vector<std::string>& list, const std::string& value);

}  // namespace kinova::host
