/*
 * Implements the object that descriptors and instances share: a registered handle, a property set,
 * parameters and an owned list of clips. The host and its diagnostics are reached through the
 * plug-in, which must outlive the effect. Clips that a plug-in defines pass the checks here before
 * they are added, while derived classes can add them directly.
 */
#include "host/Effect.h"

#include "host/Binary.h"
#include "host/Clip.h"
#include "host/Diagnostics.h"
#include "host/Handles.h"
#include "host/Host.h"
#include "host/Instance.h"
#include "host/Plugin.h"
#include "host/PropertyTables.h"

namespace kinova::host {

namespace {
std::string roleName(EffectRole role, const std::string& context)
{
    switch (role) {
    case EffectRole::Descriptor: return "effect descriptor";
    case EffectRole::ContextDescriptor: return "effect descriptor in " + context;
    case EffectRole::Instance: return "effect instance in " + context;
    }
    return "effect";
}
}  // namespace

Effect::Effect(Plugin& plugin, EffectRole role, const std::string& context)
    : plugin_(plugin),
      role_(role),
      context_(context),
      props_(roleName(role, context), &plugin.host().diagnostics()),
      params_(*this)
{
    // The handle is live from here on, before the constructor of a derived class has run.
    handles::add(this, HandleKind::Effect);
}

Effect::~Effect()
{
    // The handle goes before the clips, so a lookup made while they are destroyed no longer finds
    // this effect.
    handles::remove(this, HandleKind::Effect);
    clips_.clear();
}

OfxImageEffectHandle Effect::handle() const
{
    // The handle is the address of the Effect part, the same one the constructor registered.
    // Casting from a derived pointer instead could give another address.
    return reinterpret_cast<OfxImageEffectHandle>(const_cast<Effect*>(this));
}

Effect* Effect::fromHandle(OfxImageEffectHandle handle) { return handles::get<Effect>(handle, HandleKind::Effect); }

Effect* Effect::fromHandle(const void* handle) { return handles::get<Effect>(handle, HandleKind::Effect); }

Host& Effect::host() const { return plugin_.host(); }

Diagnostics& Effect::diagnostics() const { return plugin_.host().diagnostics(); }

// The cast trusts the role: EffectRole::Instance must be given to Instance objects alone.
Instance* Effect::asInstance() { return isInstance() ? static_cast<Instance*>(this) : nullptr; }

Clip* Effect::clip(const std::string& name) const
{
    for (const auto& c : clips_)
        if (c->name() == name) return c.get();
    return nullptr;
}

Clip& Effect::addClip(const std::string& name)
{
    // Clips sit behind pointers, so references and handles to them survive the growth of the list.
    // Duplicate names are not checked here; clip() would find the first.
    clips_.push_back(std::make_unique<Clip>(*this, name));
    return *clips_.back();
}

OfxStatus Effect::defineClip(const char* name, Clip** out)
{
    // On this and the other refusals below, *out is left untouched.
    if (!name || !*name) return kOfxStatErrValue;
    if (role_ != EffectRole::ContextDescriptor) {
        diagnostics().note(std::string("clipDefine('") + name + "') outside describe in context");
        return kOfxStatErrUnsupported;
    }
    if (clip(name)) {
        diagnostics().note(std::string("clipDefine: a clip named '") + name + "' exists already");
        return kOfxStatErrExists;
    }
    Clip& c = addClip(name);
    if (out) *out = &c;
    return kOfxStatOK;
}

}  // namespace kinova::host
