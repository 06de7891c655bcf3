// The plan the panel, the change handler and the overlay resolve at one time.

#include <algorithm>

#include "engine/creative/Resolve.h"
#include "plugin/instance/KinovaPlugin.h"

namespace kinova {

kinova::creative::Plan KinovaPlugin::planAt(const kinova::creative::Controls& controls, double time)
{
    const OfxRangeD range = effectFrameRange(time);
    const double fps = std::max(frameRate(), 1.0);
    const OfxPointD size = projectSize(time);
    return kinova::creative::resolve(controls, (range.max - range.min) / fps, fps, size.x, size.y);
}

}  // namespace kinova
