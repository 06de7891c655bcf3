// The parameter set of an effect instance: fetch by name and type, and edit blocks.

#include <memory>

#include "ofxsParam.h"
#include "ofxsSupportPrivate.h"

namespace OFX {

namespace {

// Gives an effect instance typed access to its host parameters by name and groups edits into
// blocks. Every typed fetch ends in fetchParam, which looks in _fetchedParams first and asks the
// host only on a miss, so a name keeps one wrapper for the life of the set. On a miss,
// fetchRawParam checks the host's type before a wrapper is built; getParam asks for that type
// first and picks the fetcher from it. Host calls go through the suite accessor, which throws
// while the suite is not loaded.
const OfxParameterSuiteV1* params() { return Private::require(Private::gParamSuite, kOfxParameterSuite); }

}  // namespace

// The set owns the wrappers, so pointers handed out by the fetch methods end with it and callers
// must not delete them.
ParamSet::~ParamSet()
{
    for (auto& p : _fetchedParams) delete p.second;
}

// Any status but OK reads as absent, so a host failure also gives false; a missing suite still
// throws.
bool ParamSet::paramExists(const std::string& name) const
{
    OfxParamHandle handle = nullptr;
    OfxPropertySetHandle props = nullptr;
    return params()->paramGetHandle(_paramSetHandle, name.c_str(), &handle, &props) == kOfxStatOK;
}

ParamTypeEnum ParamSet::getParamType(const std::string& name) const
{
    OfxParamHandle handle = nullptr;
    OfxPropertySetHandle props = nullptr;
    const OfxStatus status = params()->paramGetHandle(_paramSetHandle, name.c_str(), &handle, &props);
    if (status != kOfxStatOK) throw Exception::Suite(status, "the host has no parameter " + name);
    return mapParamTypeStringToEnum(PropertySet(props).propGetString(kOfxParamPropType));
}

// The handle itself carries no type, and the OFX value calls are variadic, so a wrong type has to
// be caught here, before a wrapper starts passing arguments that the host cannot check.
OfxParamHandle ParamSet::fetchRawParam(const std::string& name, ParamTypeEnum expected)
{
    OfxParamHandle handle = nullptr;
    OfxPropertySetHandle props = nullptr;
    const OfxStatus status = params()->paramGetHandle(_paramSetHandle, name.c_str(), &handle, &props);
    if (status != kOfxStatOK) throw Exception::Suite(status, "the host has no parameter " + name);
    const std::string type = PropertySet(props).propGetString(kOfxParamPropType);
    if (mapParamTypeStringToEnum(type) != expected)
        throw Exception::TypeRequest("parameter " + name + " is of type " + type + ", not " +
                                     mapParamTypeEnumToString(expected));
    return handle;
}

template <class T>
T* ParamSet::fetchParam(const std::string& name, ParamTypeEnum type)
{
    auto found = _fetchedParams.find(name);
    if (found != _fetchedParams.end()) {
        if (found->second->getType() != type)
            throw Exception::TypeRequest("parameter " + name + " was fetched as " +
                                         mapParamTypeEnumToString(found->second->getType()) + ", not " +
                                         mapParamTypeEnumToString(type));
        // The type comparison above is what justifies this cast.
        return static_cast<T*>(found->second);
    }
    // If the lookup throws, nothing has been cached. The unique_ptr keeps the wrapper until the
    // map entry exists, so a failed insertion frees it; release comes last, once the set owns it.
    auto param = std::make_unique<T>(this, name, fetchRawParam(name, type));
    _fetchedParams[name] = param.get();
    return param.release();
}

// Accepts a cached wrapper of whatever type. A newly wrapped type needs a case here as well as its
// own fetcher, or it ends in the default and throws.
Param* ParamSet::getParam(const std::string& name)
{
    auto found = _fetchedParams.find(name);
    if (found != _fetchedParams.end()) return found->second;
    switch (getParamType(name)) {
    case eIntParam: return fetchIntParam(name);
    case eDoubleParam: return fetchDoubleParam(name);
    case eDouble2DParam: return fetchDouble2DParam(name);
    case eStringParam: return fetchStringParam(name);
    case eBooleanParam: return fetchBooleanParam(name);
    case eChoiceParam: return fetchChoiceParam(name);
    case eStrChoiceParam: return fetchStrChoiceParam(name);
    case eParametricParam: return fetchParametricParam(name);
    case eGroupParam: return fetchGroupParam(name);
    case ePageParam: return fetchPageParam(name);
    case ePushButtonParam: return fetchPushButtonParam(name);
    default: throw Exception::TypeRequest("parameter " + name + " is of a type this support layer does not wrap");
    }
}

// Each fetcher pairs a wrapper class with its enum value. The pair must match, since fetchParam
// compares only the enum and then casts to the class.
IntParam* ParamSet::fetchIntParam(const std::string& name) { return fetchParam<IntParam>(name, eIntParam); }
DoubleParam* ParamSet::fetchDoubleParam(const std::string& name) { return fetchParam<DoubleParam>(name, eDoubleParam); }
Double2DParam* ParamSet::fetchDouble2DParam(const std::string& name)
{
    return fetchParam<Double2DParam>(name, eDouble2DParam);
}
StringParam* ParamSet::fetchStringParam(const std::string& name) { return fetchParam<StringParam>(name, eStringParam); }
BooleanParam* ParamSet::fetchBooleanParam(const std::string& name)
{
    return fetchParam<BooleanParam>(name, eBooleanParam);
}
ChoiceParam* ParamSet::fetchChoiceParam(const std::string& name) { return fetchParam<ChoiceParam>(name, eChoiceParam); }
StrChoiceParam* ParamSet::fetchStrChoiceParam(const std::string& name)
{
    return fetchParam<StrChoiceParam>(name, eStrChoiceParam);
}
ParametricParam* ParamSet::fetchParametricParam(const std::string& name)
{
    return fetchParam<ParametricParam>(name, eParametricParam);
}
GroupParam* ParamSet::fetchGroupParam(const std::string& name) { return fetchParam<GroupParam>(name, eGroupParam); }
PageParam* ParamSet::fetchPageParam(const std::string& name) { return fetchParam<PageParam>(name, ePageParam); }
PushButtonParam* ParamSet::fetchPushButtonParam(const std::string& name)
{
    return fetchParam<PushButtonParam>(name, ePushButtonParam);
}

// The set keeps no record of open blocks: after a successful begin the caller must reach
// endEditBlock, on error paths too.
void ParamSet::beginEditBlock(const std::string& name)
{
    const OfxStatus status = params()->paramEditBegin(_paramSetHandle, name.c_str());
    if (status != kOfxStatOK) throw Exception::Suite(status, "the host refused to open the edit block " + name);
}

// Throws on failure, so a destructor that calls it has to catch.
void ParamSet::endEditBlock()
{
    const OfxStatus status = params()->paramEditEnd(_paramSetHandle);
    if (status != kOfxStatOK) throw Exception::Suite(status, "the host refused to close the edit block");
}

}  // namespace OFX
