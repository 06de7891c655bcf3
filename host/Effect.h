#pragma once
// An image effect object behind an OfxImageEffectHandle: the plug-in descriptor of the describe
// action, a descriptor per context, or an instance. Each holds properties, parameters, clips.

#include <memory>
#include <string>
#include <vector>

#include "host/ParamSet.h"
#include "host/PropertySet.h"
#include "ofxImageEffect.h"

namespace kinova::host {

class Clip;
class Diagnostics;
class Host;
class Instance;
class Plugin;

enum class EffectRole { Descriptor, ContextDescriptor, Instance };

class Effect {
public:
    Effect(Plugin& plugin, EffectRole role, const std::string& context);
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    OfxImageEffectHandle handle() const;
    static Effect* fromHandle(OfxImageEffectHandle handle);
    static Effect* fromHandle(const void* handle);

    Plugin& plugin() const { return plugin_; }
    Host& host() const;
    Diagnostics& diagnostics() const;
    EffectRole role() const { return role_; }
    bool isInstance() const { return role_ == EffectRole::Instance; }
    Instance* asInstance();
    // Empty for the plug-in descriptor of the describe action.
    const std::string& context() const { return context_; }

    PropertySet& props() { return props_; }
    const PropertySet& props() const { return props_; }
    ParamSet& params() { return params_; }
    const ParamSet& params() const { return params_; }

    Clip* clip(const std::string& name) const;
    const std::vector<std::unique_ptr<Clip>>& clips() const { return clips_; }
    // The plug-in's clipDefine: only context descriptors take clips.
    OfxStatus defineClip(const char* name, Clip** out);

protected:
    Clip& addClip(const std::string& name);

private:
    Plugin& plugin_;
    EffectRole role_;
    std::string context_;
    PropertySet props_;
    ParamSet params_;
    std::vector<std::unique_ptr<Clip>> clips_;
};

}  // namespace kinova::host
