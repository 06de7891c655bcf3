#pragma once
// The picture movara-render animates when no input file is given: a coloured pill-shaped
// title card with a ring emblem and the word MOVARA, anti-aliased, on full transparency.

#include "host/ImageBuffer.h"

namespace kinova::host {

// Drawn to scale for a frame of width x height pixels, centred.
ImageBuffer builtinLogo(int width, int height);

}  // namespace kinova::host
