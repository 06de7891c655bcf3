// What the effect tells the host about its output.

#include "plugin/instance/KinovaPlugin.h"

namespace kinova {

void KinovaPlugin::getClipPreferences(OFX::ClipPreferencesSetter& preferences)
{
    // The animation moves a still source: without this a host may render one frame and repeat it.
    preferences.setOutputFrameVarying(true);
}

}  // namespace kinova
