/*
 * Creates and owns the parameters of one effect, in order in params_, with byName_ as an index of
 * plain pointers into it. A descriptor's set is filled through define, and an instance's through
 * addInstanceOf, which copies a descriptor's properties and then derives the starting value from
 * them. Each parameter refers back to its set for the value lock and the generation count.
 */
#include "host/ParamSet.h"

#include "host/Diagnostics.h"
#include "host/Effect.h"
#include "host/Handles.h"
#include "host/PropertyTables.h"

namespace kinova::host {

ParamSet::ParamSet(Effect& owner) : owner_(owner), props_("parameter set", &owner.diagnostics())
{
    declareParamSet(props_);
    handles::add(this, HandleKind::ParamSet);
}

// Clearing params_ by hand destroys the parameters while the value lock they refer to still
// exists; by member order the lock would go first.
ParamSet::~ParamSet()
{
    handles::remove(this, HandleKind::ParamSet);
    params_.clear();
}

OfxParamSetHandle ParamSet::handle() const { return reinterpret_cast<OfxParamSetHandle>(const_cast<ParamSet*>(this)); }

ParamSet* ParamSet::fromHandle(OfxParamSetHandle handle)
{
    return handles::get<ParamSet>(handle, HandleKind::ParamSet);
}

Param* ParamSet::find(const std::string& name) const
{
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

// The name is checked before the type, so a name in use with an unknown type reports
// kOfxStatErrExists. *out is written only on success.
OfxStatus ParamSet::define(const char* type, const char* name, Param** out)
{
    if (!type || !name || !*name) return kOfxStatErrValue;
    if (find(name)) {
        owner_.diagnostics().note(std::string("paramDefine: a parameter named '") + name + "' exists already");
        return kOfxStatErrExists;
    }
    const ParamTypeInfo* info = paramTypeInfo(type);
    if (!info) {
        owner_.diagnostics().note(std::string("paramDefine('") + name + "'): unknown type " + type);
        return kOfxStatErrUnknown;
    }
    if (info->kind == ValueKind::Page && pages_ >= maximumPages) {
        owner_.diagnostics().note(std::string("paramDefine('") + name + "'): more pages than the host shows");
        return kOfxStatErrUnsupported;
    }
    params_.push_back(std::make_unique<Param>(*this, *info, name));
    Param* p = params_.back().get();
    // The pointer stays good as params_ grows, because the vector moves the unique_ptrs and not
    // the parameters.
    byName_.emplace(p->name(), p);
    if (info->kind == ValueKind::Page) ++pages_;
    if (out) *out = p;
    return kOfxStatOK;
}

// numKeys takes the value lock for each parameter, so the caller must not hold it.
bool ParamSet::anyAnimated() const
{
    for (const auto& p : params_)
        if (hasValue(p->kind()) && p->numKeys() > 0) return true;
    return false;
}

Param& ParamSet::addInstanceOf(const Param& descriptor)
{
    const ParamTypeInfo* info = paramTypeInfo(descriptor.type());
    params_.push_back(std::make_unique<Param>(*this, *info, descriptor.name()));
    Param* p = params_.back().get();
    // The properties have to be copied before resetToDefault, which reads the default from them.
    p->props().copyFrom(descriptor.props());
    p->props().setRole("parameter instance '" + descriptor.name() + "'");
    declareParamInstance(p->props());
    byName_.emplace(p->name(), p);
    if (hasValue(p->kind())) p->resetToDefault();
    if (p->kind() == ValueKind::Parametric) p->copyCurvesFrom(descriptor);
    return *p;
}

}  // namespace kinova::host
