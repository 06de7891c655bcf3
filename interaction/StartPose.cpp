/*
 * Converts a start pose from frame fractions and a scale factor to centre-based pixels and
 * percent, then prints it as one line.
 */
#include "interaction/StartPose.h"

#include <cstdio>

namespace kinova::creative {

PanelStartPose panelStartPose(const kinova::Controls& e, double width, double height)
{
    // At width 1920, x 0.75 gives 1920 * 0.25 = 480 pixels; 0.5 is the centre and gives 0.
    return {width * (e.startPoint.x - 0.5), height * (e.startPoint.y - 0.5), e.startScale * 100.0, e.startAngle};
}

std::string departureLine(const PanelStartPose& s, bool custom)
{
    char text[256];
    // Text beyond 255 characters is cut, never written past the buffer.
    std::snprintf(text, sizeof text, "START : X %.1f px | Y %.1f px | %.1f %% | %.1f deg%s", s.x, s.y, s.size, s.angle,
                  custom ? "" : " (preset)");
    return text;
}

}  // namespace kinova::creative
