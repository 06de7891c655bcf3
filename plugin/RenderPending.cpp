// The render actions until the renderer lands: no frame can be produced yet, so the host is told
// plainly; identity and frames needed keep the default answers.

#include "plugin/KinovaPlugin.h"

void KinovaPlugin::render(const OFX::RenderArguments&) { OFX::throwSuiteStatusException(kOfxStatErrUnsupported); }

bool KinovaPlugin::isIdentity(const OFX::IsIdentityArguments& args, OFX::Clip*& identityClip, double& identityTime)
{
    return OFX::ImageEffect::isIdentity(args, identityClip, identityTime);
}

void KinovaPlugin::getFramesNeeded(const OFX::FramesNeededArguments& args, OFX::FramesNeededSetter& frames)
{
    OFX::ImageEffect::getFramesNeeded(args, frames);
}
