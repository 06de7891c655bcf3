// Factory identity, load and unload, instance creation, and the plug-in list the entry points read.

#include "plugin/KinovaFactory.h"

#include "plugin/PluginIdentity.h"
#include "plugin/instance/KinovaPlugin.h"

KinovaFactory::KinovaFactory()
    : OFX::PluginFactoryHelper<KinovaFactory>(kinova::kPluginIdentifier, kinova::kPluginVersionMajor,
                                              kinova::kPluginVersionMinor)
{
}

void KinovaFactory::load() {}

void KinovaFactory::unload() {}

OFX::ImageEffect* KinovaFactory::createInstance(OfxImageEffectHandle handle, OFX::ContextEnum)
{
    return new kinova::KinovaPlugin(handle);
}

namespace OFX::Plugin {

void getPluginIDs(PluginFactoryArray& ids)
{
    static KinovaFactory factory;
    ids.push_back(&factory);
}

}  // namespace OFX::Plugin
