#pragma once
// A resolved start pose in the panel's units: what the custom-start parameters hold and what the
// departure summary shows, so the two agree right after a capture.

#include <string>

#include "engine/Controls.h"

namespace kinova::creative {

struct PanelStartPose {
    double x = 0;      // pixels right of the frame centre
    double y = 0;      // pixels above the frame centre
    double size = 0;   // percent
    double angle = 0;  // degrees
};

PanelStartPose panelStartPose(const kinova::Controls& engine, double width, double height);

// "START : X ... px | Y ... px | ... % | ... deg", with " (preset)" when the start is generated.
std::string departureLine(const PanelStartPose& start, bool custom);

}  // namespace kinova::creative
