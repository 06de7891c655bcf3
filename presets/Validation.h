#pragma once
// The check every preset passes before it is written, after it is read and before it is applied.

#include "presets/Snapshot.h"

namespace kinova::presets {

// Returns the defaults overwritten by s's values, with s's id and name; keys missing from s keep
// their default. Throws std::runtime_error with the French message shown to the user when the
// name, a key or a value is refused. The first failing check, in this order, wins: name length,
// name bytes, unknown key or non-finite value, catalogue bounds, position bounds.
Snapshot validate(Snapshot s);

}  // namespace kinova::presets
