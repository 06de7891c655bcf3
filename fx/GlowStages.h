#pragma once
// The three glow stages on the CPU: extract the seed, blur it (one axis per call), composite the halo.

#include <cstdint>

#include "fx/GlowPower.h"
#include "fx/GlowUniforms.h"
#include "fx/RowExecutor.h"

namespace kinova::fx {

// Images are float RGBA stored row after row: the frame is width x height, the seed and the blur
// images smallWidth x smallHeight, all taken from the uniforms.

// Seed: per reduced pixel, the mean over its source block of the un-premultiplied colour compressed by
// the power 1/softness, premultiplied by the alpha times the soft selection on the chosen channel.
// `power` chooses how the colour is raised to the power (see GlowPower.h).
void glowExtract(const float* frame, float* seed, const GlowUniforms& u, const RowExecutor& rows,
                 GlowPower power = GlowPower::fast);

// glowExtract, then glowBlur of the seed along the rows into `blurH`, in one pass over the bands; with
// `zeroRows` as for glowBlur.
void glowExtractBlurred(const float* frame, float* seed, float* blurH, const GlowUniforms& u, const RowExecutor& rows,
                        GlowPower power = GlowPower::fast, uint8_t* zeroRows = nullptr);

// One axis of the separable Gaussian. Neighbours outside the reduced image add nothing while their
// weights still count, so the halo fades toward the border. `zeroRows` (smallHeight flags, or null):
// the horizontal pass sets a row's flag when its input row is all +0, and the vertical pass then writes
// +0 without summing where every input row within the radius is flagged; the same bits either way.
void glowBlur(const float* in, float* out, const GlowUniforms& u, bool vertical, const RowExecutor& rows,
              uint8_t* zeroRows = nullptr);

// Halo over the frame: reads `image`, writes `out` (which may be `image` itself: each pixel reads
// only its own base value). The seed and blur are expanded back by the power softness, raised as
// `power` says.
void glowComposite(const float* image, float* out, const float* seed, const float* blurred, const GlowUniforms& u,
                   const RowExecutor& rows, GlowPower power = GlowPower::fast);

namespace detail {

// The processors' forms of the composite, all with the same bits: plain lanes, eight lanes (AVX2) and
// sixteen (AVX-512). Whether this processor runs `lanes`, and glowComposite on it; glowComposite takes the
// last form the processor runs.
enum class CompositeLanes : int { plain = 0, wide = 1, sixteen = 2 };
bool compositeLanesRun(CompositeLanes lanes);
void glowCompositeOn(CompositeLanes lanes, const float* image, float* out, const float* seed, const float* blurred,
                     const GlowUniforms& u, const RowExecutor& rows, GlowPower power);

}  // namespace detail

}  // namespace kinova::fx
