#pragma once
// The glow on the CPU, in place over a contiguous float RGBA frame.

#include <cstddef>

#include "fx/Glow.h"
#include "fx/GlowPower.h"
#include "fx/RowExecutor.h"

namespace kinova::fx {

// Extracts the bright zones at reduced resolution, blurs them and composites the halo back into the
// width x height RGBA floats stored row after row. Does nothing for a null buffer, a size below 1, a
// glow that is off or an opacity that is not positive. Allocates the three reduced images (see the
// overload with `scratch` for a caller that keeps them): an allocation failure leaves as std::bad_alloc,
// the frame untouched. The colour powers use the fast path unless `power` asks for the C library's exact
// one.
void glowCPU(float* pixels, int width, int height, const Glow& glow, const RowExecutor& rows,
             GlowPower power = GlowPower::fast);

// The same glow reading `image` and writing `out` (another width x height frame, or `image` itself):
// the same bits as glowCPU on a copy of the image. With the glow off, `out` receives the image as it is.
// Null buffers or a size below 1 do nothing.
void glowCPU(const float* image, float* out, int width, int height, const Glow& glow, const RowExecutor& rows,
             GlowPower power = GlowPower::fast);

// Floats of the three reduced images of a width x height frame (0 for a size below 1).
size_t glowScratchFloats(int width, int height);

// The same glow working in `scratch`, glowScratchFloats(width, height) floats the caller keeps from frame
// to frame (whatever they hold is overwritten before it is read), instead of images of its own. A null
// `scratch` allocates as above.
void glowCPU(const float* image, float* out, int width, int height, const Glow& glow, const RowExecutor& rows,
             float* scratch, GlowPower power = GlowPower::fast);

}  // namespace kinova::fx
