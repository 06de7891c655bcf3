#pragma once
// The glow on the CPU, in place over a contiguous float RGBA frame.

#include "fx/Glow.h"
#include "fx/GlowPower.h"
#include "fx/RowExecutor.h"

namespace kinova::fx {

// Extracts the bright zones at reduced resolution, blurs them and composites the halo back into the
// width x height RGBA floats stored row after row. Does nothing for a null buffer, a size below 1, a
// glow that is off or an opacity that is not positive. Allocates the three zero-filled reduced images:
// an allocation failure leaves as std::bad_alloc, the frame untouched. The colour powers use the fast
// path unless `power` asks for the C library's exact one.
void glowCPU(float* pixels, int width, int height, const Glow& glow, const RowExecutor& rows,
             GlowPower power = GlowPower::fast);

// The same glow reading `image` and writing `out` (another width x height frame, or `image` itself):
// the same bits as glowCPU on a copy of the image. With the glow off, `out` receives the image as it is.
// Null buffers or a size below 1 do nothing.
void glowCPU(const float* image, float* out, int width, int height, const Glow& glow, const RowExecutor& rows,
             GlowPower power = GlowPower::fast);

}  // namespace kinova::fx
