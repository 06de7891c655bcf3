#pragma once
// The one plug-in factory: describes the effect to the host and creates its instances.

#include "ofxsImageEffect.h"

class KinovaFactory : public OFX::PluginFactoryHelper<KinovaFactory> {
public:
    KinovaFactory();
    void load() override;
    void unload() override;
    void describe(OFX::ImageEffectDescriptor& desc) override;
    void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum context) override;
};
