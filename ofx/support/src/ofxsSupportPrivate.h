#pragma once
// The host and its suites as the support layer holds them between load and unload.

#include <new>

#include "ofxsImageEffect.h"

namespace OFX {
namespace Private {

// A display name per choice option, known to some hosts only.
inline constexpr const char* kChoiceLabelOption = "OfxParamPropChoiceLabelOption";

extern OfxHost* gHost;
extern const OfxImageEffectSuiteV1* gEffectSuite;
extern const OfxPropertySuiteV1* gPropSuite;
extern const OfxParameterSuiteV1* gParamSuite;
extern const OfxMemorySuiteV1* gMemorySuite;
extern const OfxMultiThreadSuiteV1* gThreadSuite;
extern const OfxMessageSuiteV1* gMessageSuite;
extern const OfxMessageSuiteV2* gMessageSuiteV2;
extern const OfxProgressSuiteV1* gProgressSuiteV1;
extern const OfxProgressSuiteV2* gProgressSuiteV2;
extern const OfxTimeLineSuiteV1* gTimeLineSuite;
extern const OfxInteractSuiteV1* gInteractSuite;
extern const OfxDrawSuiteV1* gDrawSuite;
extern const OfxParametricParameterSuiteV1* gParametricSuite;

// Throws Exception::Suite naming the parameter and the operation unless `status` is OK.
void checkParamStatus(OfxStatus status, const std::string& name, const char* operation);

// String choice options live in two parallel properties (the stored enumeration strings and the
// shown texts) that descriptor and instance edit alike.
void appendStrChoiceOption(PropertySet& props, const std::string& enumStr, const std::string& option, int order);
void resetStrChoiceOptions(PropertySet& props);

// The host structure given by OfxSetHost or the plug-in's setHost.
void setHost(OfxHost* host);

// Fetches the suites and reads the host description on the first load; counted, so nested
// loads and unloads pair up. Throws HostInadequate naming what is missing.
void loadAction();
void unloadAction();

// The property set of an effect handle (descriptor or instance).
OfxPropertySetHandle fetchEffectProps(OfxImageEffectHandle handle);
// The instance object stored on an effect handle, or null.
ImageEffect* retrieveImageEffectPointer(OfxImageEffectHandle handle);

// Throws HostInadequate when the suite is missing, so a call before load fails with a status.
template <class Suite>
const Suite* require(const Suite* suite, const char* name)
{
    if (!suite) throwHostMissingSuiteException(name);
    return suite;
}

// Runs one action for the host: no exception crosses the C boundary. A suite exception carries its
// own status (a stray "OK" still reads as a failure), a missing host feature and memory exhaustion
// have theirs, anything else fails the action.
template <class Action>
OfxStatus statusOf(Action&& action) noexcept
{
    try {
        return action();
    } catch (const Exception::Suite& e) {
        return e.status() == kOfxStatOK || e.status() == kOfxStatReplyDefault ? kOfxStatFailed : e.status();
    } catch (const Exception::HostInadequate&) {
        return kOfxStatErrMissingHostFeature;
    } catch (const std::bad_alloc&) {
        return kOfxStatErrMemory;
    } catch (...) {
        return kOfxStatFailed;
    }
}

}  // namespace Private
}  // namespace OFX
