// Parameter and clip change handling until the interaction code lands: edits need no reaction yet.

#include "plugin/KinovaPlugin.h"

void KinovaPlugin::changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName)
{
    OFX::ImageEffect::changedParam(args, paramName);
}

void KinovaPlugin::changedClip(const OFX::InstanceChangedArgs& args, const std::string& clipName)
{
    OFX::ImageEffect::changedClip(args, clipName);
}
