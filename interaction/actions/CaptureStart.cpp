// Turning a generated start pose into the custom-start parameters.

#include "interaction/StartPose.h"
#include "plugin/KinovaPlugin.h"
#include "plugin/ParameterIds.h"

namespace ids = kinova::creative::ids;

namespace kinova {

void KinovaPlugin::captureStart(const kinova::Controls& engine, double time)
{
    const OfxPointD size = projectSize(time);
    const kinova::creative::PanelStartPose start = kinova::creative::panelStartPose(engine, size.x, size.y);
    setAt(startPosition, time, start.x, start.y);
    setAt(doubleParams.at(ids::startSize), time, start.size);
    setAt(doubleParams.at(ids::startAngle), time, start.angle);
}

}  // namespace kinova
