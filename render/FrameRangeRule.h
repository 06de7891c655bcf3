#pragma once
// Which span of frames the animation is laid out on, from what the host says about the timeline and clip.

namespace kinova::render {

struct FrameSpan {
    double min = 0.0;
    double max = 0.0;
};

// What the host reports, read once per decision; any of it may be non-finite.
struct FrameRangeFacts {
    double frameRate = 0.0;
    double timelineFirst = 0.0;  // time line bounds
    double timelineLast = 0.0;
    double clipFirst = 0.0;  // the Output clip's frame range
    double clipLast = 0.0;
    double effectDuration = 0.0;
};

// The timeline bounds when they are sane and hold the frame, else the clip's span, else a one-second
// window starting at the frame. Spans longer than one day of frames are not believed.
FrameSpan chooseFrameRange(double time, const FrameRangeFacts& facts);

}  // namespace kinova::render
