#pragma once
// What the render settings read at the frame's effective time besides the creative controls.

#include <cstdint>

#include "fx/Glow.h"
#include "fx/Shock.h"
#include "render/PhysicalControls.h"

namespace kinova::render {

// Each field named after the parameter it is read from; the defaults are the panel's.
struct FrameControls {
    bool motionBlur = true;
    double shutterAngle = 180.0;  // degrees
    int32_t blurSamples = 1;      // the quality option; its tap count is creative::blurTapCounts[option]
    int32_t edgeMode = 0;
    fx::Glow glow;
    fx::Shock shock;
    PhysicalControls physical;
};

}  // namespace kinova::render
