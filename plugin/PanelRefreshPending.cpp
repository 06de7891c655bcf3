// Panel refresh and preset reading until the interaction and preset code land: nothing to refresh
// and no presets read yet.

#include "plugin/KinovaPlugin.h"

void KinovaPlugin::refreshUi(double) {}

void KinovaPlugin::refreshPresets() {}
