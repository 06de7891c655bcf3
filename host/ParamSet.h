#pragma once
// The parameters of one effect descriptor or instance, in definition order, with the set's own
// properties and the lock that guards every value.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/Param.h"
#include "host/PropertySet.h"
#include "ofxParam.h"

namespace kinova::host {

class Effect;

class ParamSet {
public:
    explicit ParamSet(Effect& owner);
    ~ParamSet();
    ParamSet(const ParamSet&) = delete;
    ParamSet& operator=(const ParamSet&) = delete;

    OfxParamSetHandle handle() const;
    static ParamSet* fromHandle(OfxParamSetHandle handle);

    Effect& owner() const { return owner_; }
    PropertySet& props() { return props_; }
    const PropertySet& props() const { return props_; }

    Param* find(const std::string& name) const;
    const std::vector<std::unique_ptr<Param>>& all() const { return params_; }

    // The plug-in's paramDefine, with its status: kOfxStatErrExists for a name in use,
    // kOfxStatErrUnknown for an unknown type, kOfxStatErrUnsupported for one the host lacks.
    OfxStatus define(const char* type, const char* name, Param** out);
    // An instance's copy of a descriptor's parameter.
    Param& addInstanceOf(const Param& descriptor);

    std::mutex& valueMutex() const { return valueMutex_; }
    // Counts the changes of any value of the set, so that a kept frame knows it is stale.
    unsigned long generation() const { return generation_.load(); }
    void touch() { ++generation_; }
    // True when any parameter of the set has keys.
    bool anyAnimated() const;

private:
    Effect& owner_;
    PropertySet props_;
    std::vector<std::unique_ptr<Param>> params_;
    std::unordered_map<std::string, Param*> byName_;
    int pages_ = 0;
    mutable std::mutex valueMutex_;
    std::atomic<unsigned long> generation_{0};
};

}  // namespace kinova::host
