#pragma once
// The CPU post effects of a rendered frame: the radial blur and chromatic aberration, then the glow.

#include "fx/RowExecutor.h"
#include "render/KeptFloats.h"
#include "render/OutputImage.h"
#include "render/RenderSettings.h"

namespace kinova::render {

// Applies the frame's radial pass and glow to `output` in place, on `rows`. The effects work on
// contiguous frames: the output itself when its rows follow one another without a gap, otherwise one
// copy of it in `kept`, which also holds the glow's reduced images, made only when needed. Does nothing
// for an empty image or with both effects off. std::bad_alloc may leave the output partly written.
void applyPostEffects(const OutputImage& output, const RenderSettings& settings, const fx::RowExecutor& rows,
                      KeptFloats& kept);

}  // namespace kinova::render
