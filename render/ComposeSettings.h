#pragma once
// Builds one frame's RenderSettings from the controls at its effective time and the cached motion.

#include "fx/RowExecutor.h"
#include "render/FrameControls.h"
#include "render/RenderSettings.h"
#include "render/TapSampler.h"

namespace kinova::render {

// Length of the shutter in frames: half a frame at 180 degrees, two frames at most, none for a stopped
// frame, with motion blur off or for a negative angle.
double shutterFrames(bool stopped, bool motionBlur, double shutterAngle);

// Motion-blur taps for a shutter of h frames: 1 without a shutter, else the quality's count
// (creative::blurTapCounts).
int32_t tapCount(double h, int32_t blurSamples);

// Time of tap i of n on a shutter of h frames closing on frame t.
double tapTime(double t, double h, int i, int n);

// Where the block's centre lands after the deformation of `pose`: the centre of the radial effects,
// normalised. The aspect is taken to five decimals.
void physicalCenter(const TapPose& pose, double aspect, float& centerX, float& centerY);

// The frame's settings at effective time t (already held when the frame is stopped): glow, shutter and
// taps with their poses and shockwave samples, physical strength and centre.
//
// With `threads`, the taps and the recovery samples of a material with a response filter are spread
// over them, each band with caches of its own; the result is the same bit for bit. Plans that vary
// over time stay on the calling thread, which alone reads the host's parameters.
RenderSettings composeRenderSettings(double t, bool stopped, const FrameControls& controls, TapSampler& sampler,
                                     const fx::RowExecutor* threads = nullptr);

}  // namespace kinova::render
