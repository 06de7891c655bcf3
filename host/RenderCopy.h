#pragma once
// Rendering on an extra copy of an instance, as hosts with a parallel renderer do: the copy is
// created like any instance and given the original's values, keys and clips, but its effect-level
// properties (frame rate, project size, extent and offset, effect duration) read 0.

#include "host/Instance.h"

namespace kinova::host {

// Renders `time` on a fresh copy of `original`, created, rendered and destroyed on the calling
// thread (a host's render thread); the outcome is the copy's. A copy whose creation fails gives
// a failed outcome with the creation's status, and a note.
RenderOutcome renderOnCopy(Instance& original, double time, const RenderRequest& request);

// True inside renderOnCopy on this thread: the copy itself renders normally.
bool renderingOnCopy();

}  // namespace kinova::host
