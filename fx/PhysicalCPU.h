#pragma once
// Radial blur and chromatic aberration on the CPU, over a contiguous float RGBA frame.

#include "fx/ImageView.h"
#include "fx/Physical.h"
#include "fx/RowExecutor.h"

namespace kinova::fx {

// True when the pass changes anything: a positive radial or chromatic strength.
inline bool physicalOn(const Physical& p) { return p.radial > 0.0f || p.chromatic > 0.0f; }

// Applies the pass in place to width x height RGBA floats stored row after row, reading from a copy
// of the frame taken first. Does nothing for a null buffer, a non-positive size or a pass that is off.
// The copy is allocated here: an allocation failure leaves as std::bad_alloc, the frame untouched.
void physicalCPU(float* pixels, int width, int height, const Physical& physical, int edgeMode, const RowExecutor& rows);

// The pass itself: reads `source` over its own bounds and writes its width x height pixels, row after
// row, to `out`, which must not overlap the source. Lets a caller read a host image directly instead
// of copying it first; give the view bounds (0, 0, width, height) with the host's first pixel and row
// stride to get physicalCPU's result bit for bit (other bounds move the read positions by rounding
// only). Does nothing under the same conditions as physicalCPU. The call allocates its column table and
// the bands their tile tables: std::bad_alloc leaves `out` partly written.
void physicalApply(const ImageView& source, float* out, const Physical& physical, int edgeMode,
                   const RowExecutor& rows);

}  // namespace kinova::fx
