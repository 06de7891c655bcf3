// Key counts that survive hosts failing the query.

#include "plugin/instance/KinovaPlugin.h"

namespace kinova {

unsigned KinovaPlugin::keyCount(OFX::ValueParam& param)
{
    try {
        return param.getNumKeys();
    } catch (const OFX::Exception::Suite&) {
        // A parameter whose keys cannot be counted is treated as not animated: its value is still
        // read at every time, so only the once-per-call plan shortcut depends on this.
        return 0;
    }
}

}  // namespace kinova
