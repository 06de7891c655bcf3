#pragma once
// Which Source frame is fetched for an output frame when stop motion may hold the image.

#include "engine/Enumerations.h"
#include "render/FrameRangeRule.h"

namespace kinova::render {

// What the decision reads at the output frame.
struct SourceTimeFacts {
    bool stopMotion = false;
    int stopScope = kStopAnimationOnly;
    bool temporalAccess = false;  // the host lets the effect fetch other source frames
    double stopFps = 12.0;
    double frameRate = 0.0;    // host frame rate
    FrameSpan range;           // the effect's frame range at the frame
    double sourceFirst = 0.0;  // the Source clip's frame range
    double sourceLast = 0.0;
};

// The frame itself unless the image is held too, which needs the scope "Image + animation", temporal
// access and a cadence below the frame rate; a held frame is kept within the Source clip's range.
double chooseSourceTime(double time, const SourceTimeFacts& facts);

}  // namespace kinova::render
