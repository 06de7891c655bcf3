#pragma once
// The hand-over of a whole frame to the Metal path: resampling, radial pass and glow on the GPU.

#include "render/RenderSettings.h"

// Renders the frame on the host's Metal command queue. `input` and `output` are the host's Metal
// buffers of the source and output images, both taken as width x height float RGBA pixels; width and
// height are the output's. Throws std::invalid_argument, before encoding anything, when the queue, the
// settings or a buffer is null or a buffer is shorter than width x height x 16 bytes; other failures
// are exceptions too. Returns at once for an empty frame.
void RunKinovaMetal(void* commandQueue, int width, int height, const kinova::render::RenderSettings* settings,
                    const float* input, float* output);
