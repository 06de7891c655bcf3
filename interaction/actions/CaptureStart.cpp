// Turning a generated start pose into the custom-start parameters.

#include "interaction/StartPose.h"
#include "plugin/catalogue/ParameterIds.h"
#include "plugin/instance/KinovaPlugin.h"

namespace ids = kinova::creative::ids;

namespace kinova {

// The pose is converted with the project size at the same time it is written for. customStart is
// left alone: the caller has switched it on already or does so after this call.
void KinovaPlugin::captureStart(const kinova::Controls& engine, double time)
{
    const OfxPointD size = projectSize(time);
    const kinova::creative::PanelStartPose start = kinova::creative::panelStartPose(engine, size.x, size.y);
    setAt(handles_.startPosition, time, start.x, start.y);
    setAt(handles_.doubleParams.at(ids::startSize), time, start.size);
    setAt(handles_.doubleParams.at(ids::startAngle), time, start.angle);
}

}  // namespace kinova
