#pragma once
// One frame's render record: every tap's pose and shockwave sample, the post effects and the edge mode.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/State.h"
#include "fx/Glow.h"
#include "fx/Physical.h"
#include "fx/ShockTap.h"

namespace kinova::render {

// The pose of the block at one sample time: the leading ten doubles of the engine pose, in its order.
struct TapPose {
    double x = 0.0;  // centre, normalised (0.5, 0.5 is the frame centre)
    double y = 0.0;
    double scale = 0.0;
    double angle = 0.0;  // degrees
    double opacity = 0.0;
    double progress = 0.0;
    Strain strain;  // log-strain (a, b): the deformation is exp([[a, b], [b, -a]])
    Point pivot;    // offset from the centre to the deformation centre, normalised
};

static_assert(sizeof(TapPose) == 10 * sizeof(double), "TapPose is ten packed doubles");
static_assert(std::is_trivially_copyable<TapPose>::value, "TapPose is copied by value");

// The ten leading fields of an engine pose.
inline TapPose tapPoseOf(const State& s)
{
    TapPose p;
    p.x = s.x;
    p.y = s.y;
    p.scale = s.scale;
    p.angle = s.angle;
    p.opacity = s.opacity;
    p.progress = s.progress;
    p.strain = s.strain;
    p.pivot = s.pivot;
    return p;
}

// Motion-blur capacity of a frame: the renderers never read beyond `samples` and clamp it to 1..12.
constexpr int kMaxTaps = 12;

// Filled by renderSettingsAt, copied by value into the image processor, read by address on the GPU path.
struct RenderSettings {
    fx::Glow glow;
    fx::Physical physical;
    TapPose lastPose;   // the pose at the frame time itself
    TapPose firstPose;  // the earliest sample of the shutter
    int32_t samples = 1;
    int32_t edgeMode = 0;       // 0 transparent, 1 extend, 2 mirror
    bool tapsExplicit = false;  // poses holds one pose per tap
    double pixelAspect = 1.0;   // pixel width / height: the taps turn the block in shown units
    TapPose poses[kMaxTaps] = {};
    fx::ShockTap shocks[kMaxTaps] = {};
};

static_assert(std::is_trivially_copyable<RenderSettings>::value, "RenderSettings is a plain value record");

// `samples` limited to the tap capacity, at least one.
inline int clampedSamples(int32_t samples) { return samples < 1 ? 1 : (samples > kMaxTaps ? kMaxTaps : samples); }

}  // namespace kinova::render
