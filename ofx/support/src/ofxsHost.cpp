// The host and its suites: fetched at the first load, with the host description read alongside.

#include <cstdio>
#include <mutex>
#include <string>

#include "ofxsImageEffect.h"
#include "ofxsSupportPrivate.h"

namespace OFX {

namespace Private {

// Holds the host pointer, the suites fetched from it and a description of what the host can do,
// all shared by the support layer. setHost must come before loadAction; the first load fetches the
// suites, reads the description through them and publishes it, and later loads just raise a count.
// When the last matching unload brings that count back to zero, suites and description are reset
// while the host pointer stays. The lookup functions near the end read this shared state, so
// before a load they find null suites and a default description.
OfxHost* gHost = nullptr;
// This pointer and the suite pointers below are null except between the first load and the last
// unload. Code that may run outside that span, such as a destructor, has to test them first.
const OfxImageEffectSuiteV1* gEffectSuite = nullptr;
const OfxPropertySuiteV1* gPropSuite = nullptr;
const OfxParameterSuiteV1* gParamSuite = nullptr;
const OfxMemorySuiteV1* gMemorySuite = nullptr;
const OfxMultiThreadSuiteV1* gThreadSuite = nullptr;
const OfxMessageSuiteV1* gMessageSuite = nullptr;
const OfxMessageSuiteV2* gMessageSuiteV2 = nullptr;
const OfxProgressSuiteV1* gProgressSuiteV1 = nullptr;
const OfxProgressSuiteV2* gProgressSuiteV2 = nullptr;
const OfxTimeLineSuiteV1* gTimeLineSuite = nullptr;
const OfxInteractSuiteV1* gInteractSuite = nullptr;
const OfxDrawSuiteV1* gDrawSuite = nullptr;
const OfxParametricParameterSuiteV1* gParametricSuite = nullptr;

}  // namespace Private

namespace {

ImageEffectHostDescription gHostDescription;
// Guarded by gLoadLock. Zero means the suites are not loaded.
int gLoadCount = 0;
std::mutex gLoadLock;

// The cast is unchecked, so the Suite type has to match both name and version: the message suite,
// for one, has a different struct for versions 1 and 2 under the same name. Expects gHost and its
// fetchSuite to be non-null, which fetchSuitesAndDescription checks beforehand. A missing optional
// suite comes back as null.
template <class Suite>
const Suite* fetchSuite(const char* name, int version, bool mandatory)
{
    const void* suite = Private::gHost->fetchSuite(Private::gHost->host, name, version);
    if (!suite && mandatory)
        throw Exception::HostInadequate("the host does not offer the suite " + std::string(name) + " version " +
                                        std::to_string(version));
    return static_cast<const Suite*>(suite);
}

// A missing required property means the host cannot be relied on: say which one, loudly.
int requiredInt(const PropertySet& host, const char* property, int idx = 0)
{
    try {
        return host.propGetInt(property, idx);
    } catch (const std::exception& e) {
        throw Exception::HostInadequate("the host description lacks " + std::string(property) + ": " + e.what());
    }
}

// Works like requiredInt: the underlying error is wrapped in one that names the property, so the
// message printed by loadAction tells which entry was at fault.
std::string requiredString(const PropertySet& host, const char* property, int idx = 0)
{
    try {
        return host.propGetString(property, idx);
    } catch (const std::exception& e) {
        throw Exception::HostInadequate("the host description lacks " + std::string(property) + ": " + e.what());
    }
}

// Reads the dimension first and then one string per index. A failure in either step throws, but a
// property that exists with no values gives an empty vector without an error.
std::vector<std::string> requiredStrings(const PropertySet& host, const char* property)
{
    int n = 0;
    try {
        n = host.propGetDimension(property);
    } catch (const std::exception& e) {
        throw Exception::HostInadequate("the host description lacks " + std::string(property) + ": " + e.what());
    }
    std::vector<std::string> values;
    for (int i = 0; i < n; ++i) values.push_back(requiredString(host, property, i));
    return values;
}

// These properties hold strings, not integers. "needed" counts as support because a host that
// insists on a render mode also offers it; the match is exact, so "True" would count as false.
bool isTrueString(const std::string& v) { return v == "true" || v == "needed"; }

// A host that does not say has its origin where OFX has it.
NativeOriginEnum nativeOriginOf(const std::string& v)
{
    if (v == kOfxHostNativeOriginTopLeft) return eNativeOriginTopLeft;
    if (v == kOfxHostNativeOriginCenter) return eNativeOriginCenter;
    return eNativeOriginBottomLeft;
}

ImageEffectHostDescription readHostDescription(const PropertySet& host)
{
    ImageEffectHostDescription d;
    // Both numbers are taken together or not at all: with fewer than two values, the defaults in
    // the description stand.
    if (host.propGetDimension(kOfxPropAPIVersion, false) >= 2) {
        d.APIVersionMajor = host.propGetInt(kOfxPropAPIVersion, 0, false);
        d.APIVersionMinor = host.propGetInt(kOfxPropAPIVersion, 1, false);
    }
    d.hostName = requiredString(host, kOfxPropName);
    d.hostLabel = requiredString(host, kOfxPropLabel);
    // A host version may have fewer than three parts. With two values, major and minor are set and
    // micro keeps its default.
    const int versionDims = host.propGetDimension(kOfxPropVersion, false);
    if (versionDims > 0) d.versionMajor = host.propGetInt(kOfxPropVersion, 0, false);
    if (versionDims > 1) d.versionMinor = host.propGetInt(kOfxPropVersion, 1, false);
    if (versionDims > 2) d.versionMicro = host.propGetInt(kOfxPropVersion, 2, false);
    d.versionLabel = host.propGetString(kOfxPropVersionLabel, false);
    // Properties read through requiredInt abort the load when they cannot be read; those read with
    // a trailing false are optional, so a host that predates them can still load the plug-in.
    d.hostIsBackground = requiredInt(host, kOfxImageEffectHostPropIsBackground) != 0;
    d.supportsOverlays = requiredInt(host, kOfxImageEffectPropSupportsOverlays) != 0;
    d.supportsMultiResolution = requiredInt(host, kOfxImageEffectPropSupportsMultiResolution) != 0;
    d.supportsTiles = requiredInt(host, kOfxImageEffectPropSupportsTiles) != 0;
    d.temporalClipAccess = requiredInt(host, kOfxImageEffectPropTemporalClipAccess) != 0;
    d.supportsMultipleClipDepths = requiredInt(host, kOfxImageEffectPropSupportsMultipleClipDepths) != 0;
    d.supportsMultipleClipPARs = requiredInt(host, kOfxImageEffectPropSupportsMultipleClipPARs) != 0;
    d.supportsSetableFrameRate = requiredInt(host, kOfxImageEffectPropSetableFrameRate) != 0;
    d.supportsSetableFielding = requiredInt(host, kOfxImageEffectPropSetableFielding) != 0;
    d.supportsStringAnimation = requiredInt(host, kOfxParamHostPropSupportsStringAnimation) != 0;
    d.supportsCustomInteract = requiredInt(host, kOfxParamHostPropSupportsCustomInteract) != 0;
    d.supportsChoiceAnimation = requiredInt(host, kOfxParamHostPropSupportsChoiceAnimation) != 0;
    d.supportsBooleanAnimation = requiredInt(host, kOfxParamHostPropSupportsBooleanAnimation) != 0;
    d.supportsCustomAnimation = requiredInt(host, kOfxParamHostPropSupportsCustomAnimation) != 0;
    d.supportsParametricAnimation = host.propGetInt(kOfxParamHostPropSupportsParametricAnimation, false) != 0;
    d.supportsStrChoice = host.propGetInt(kOfxParamHostPropSupportsStrChoice, false) != 0;
    d.supportsStrChoiceAnimation = host.propGetInt(kOfxParamHostPropSupportsStrChoiceAnimation, false) != 0;
    d.nativeOrigin = nativeOriginOf(host.propGetString(kOfxImageEffectHostPropNativeOrigin, false));
    d.osHandle = host.propGetPointer(kOfxPropHostOSHandle, false);
    d.supportsOpenGLRender = isTrueString(host.propGetString(kOfxImageEffectPropOpenGLRenderSupported, false));
    d.supportsCudaRender = isTrueString(host.propGetString(kOfxImageEffectPropCudaRenderSupported, false));
    d.supportsCudaStream = isTrueString(host.propGetString(kOfxImageEffectPropCudaStreamSupported, false));
    d.supportsMetalRender = isTrueString(host.propGetString(kOfxImageEffectPropMetalRenderSupported, false));
    d.supportsOpenCLRender = isTrueString(host.propGetString(kOfxImageEffectPropOpenCLRenderSupported, false));
    d.maxParameters = requiredInt(host, kOfxParamHostPropMaxParameters);
    d.maxPages = requiredInt(host, kOfxParamHostPropMaxPages);
    // One property carries both numbers: index 0 is the rows and index 1 the columns.
    d.pageRowCount = requiredInt(host, kOfxParamHostPropPageRowColumnCount, 0);
    d.pageColumnCount = requiredInt(host, kOfxParamHostPropPageRowColumnCount, 1);
    // Names that match no table row are not dropped. They enter the lists as the fallback value of
    // their map function, for example ePixelComponentCustom or eContextNone, so each list has as
    // many entries as the host reported.
    for (const std::string& c : requiredStrings(host, kOfxImageEffectPropSupportedComponents))
        d._supportedComponents.push_back(mapPixelComponentStringToEnum(c));
    for (const std::string& c : requiredStrings(host, kOfxImageEffectPropSupportedContexts))
        d._supportedContexts.push_back(mapContextStringToEnum(c));
    for (const std::string& c : requiredStrings(host, kOfxImageEffectPropSupportedPixelDepths))
        d._supportedPixelDepths.push_back(mapBitDepthStringToEnum(c));
    return d;
}

// Used after a failed load as well as after the last unload, so a half-finished fetch leaves no
// suite behind. gHost is kept, which allows a later load to fetch everything again from the same
// host.
void clearSuites()
{
    using namespace Private;
    gEffectSuite = nullptr;
    gPropSuite = nullptr;
    gParamSuite = nullptr;
    gMemorySuite = nullptr;
    gThreadSuite = nullptr;
    gMessageSuite = nullptr;
    gMessageSuiteV2 = nullptr;
    gProgressSuiteV1 = nullptr;
    gProgressSuiteV2 = nullptr;
    gTimeLineSuite = nullptr;
    gInteractSuite = nullptr;
    gDrawSuite = nullptr;
    gParametricSuite = nullptr;
    gHostDescription = ImageEffectHostDescription();
}

void fetchSuitesAndDescription()
{
    using namespace Private;
    if (!gHost || !gHost->fetchSuite)
        throw Exception::HostInadequate("the host did not hand over its host structure before loading");
    gEffectSuite = fetchSuite<OfxImageEffectSuiteV1>(kOfxImageEffectSuite, 1, true);
    gPropSuite = fetchSuite<OfxPropertySuiteV1>(kOfxPropertySuite, 1, true);
    gParamSuite = fetchSuite<OfxParameterSuiteV1>(kOfxParameterSuite, 1, true);
    gMemorySuite = fetchSuite<OfxMemorySuiteV1>(kOfxMemorySuite, 1, true);
    gThreadSuite = fetchSuite<OfxMultiThreadSuiteV1>(kOfxMultiThreadSuite, 1, true);
    gMessageSuite = fetchSuite<OfxMessageSuiteV1>(kOfxMessageSuite, 1, true);
    gMessageSuiteV2 = fetchSuite<OfxMessageSuiteV2>(kOfxMessageSuite, 2, false);
    gProgressSuiteV1 = fetchSuite<OfxProgressSuiteV1>(kOfxProgressSuite, 1, false);
    gProgressSuiteV2 = fetchSuite<OfxProgressSuiteV2>(kOfxProgressSuite, 2, false);
    gTimeLineSuite = fetchSuite<OfxTimeLineSuiteV1>(kOfxTimeLineSuite, 1, false);
    gDrawSuite = fetchSuite<OfxDrawSuiteV1>(kOfxDrawSuite, 1, false);
    gParametricSuite = fetchSuite<OfxParametricParameterSuiteV1>(kOfxParametricParameterSuite, 1, false);

    ImageEffectHostDescription description = readHostDescription(PropertySet(gHost->host));
    if (description.supportsOverlays) gInteractSuite = fetchSuite<OfxInteractSuiteV1>(kOfxInteractSuite, 1, true);
    description.supportsProgressSuite = gProgressSuiteV1 != nullptr || gProgressSuiteV2 != nullptr;
    description.supportsTimeLineSuite = gTimeLineSuite != nullptr;
    description.supportsMessageSuiteV2 = gMessageSuiteV2 != nullptr;
    description.supportsDrawSuite = gDrawSuite != nullptr;
    gHostDescription = description;
}

}  // namespace

namespace Private {

// Stores the pointer without copying the structure, so the host has to keep it alive. Suites are
// not fetched until loadAction.
void setHost(OfxHost* host) { gHost = host; }

// Loads are counted, because a binary with several plug-ins can be loaded once for each. Two loads
// followed by two unloads take the count through 1, 2, 1 and 0: the first step fetches the suites
// and the last clears them.
void loadAction()
{
    std::lock_guard<std::mutex> lock(gLoadLock);
    if (gLoadCount == 0) {
        try {
            fetchSuitesAndDescription();
        } catch (const std::exception& e) {
            clearSuites();
            std::fprintf(stderr, "OFX plug-in cannot load: %s\n", e.what());
            // The count is still 0 at this point, so the next load tries the whole fetch again.
            throw;
        }
    }
    ++gLoadCount;
}

void unloadAction()
{
    std::lock_guard<std::mutex> lock(gLoadLock);
    // An unload without a matching load is ignored; otherwise the count would go negative and the
    // next load would skip the fetch.
    if (gLoadCount == 0) return;
    if (--gLoadCount == 0) clearSuites();
}

// A status other than OK or a reply becomes an exception, so the handle returned comes from a call
// that succeeded.
OfxPropertySetHandle fetchEffectProps(OfxImageEffectHandle handle)
{
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(require(gEffectSuite, kOfxImageEffectSuite)->getPropertySet(handle, &props));
    return props;
}

ImageEffect* retrieveImageEffectPointer(OfxImageEffectHandle handle)
{
    // Reads back the instance pointer stored in the effect's property set. The cast is unchecked,
    // so that property must hold an ImageEffect pointer and nothing else.
    PropertySet props(fetchEffectProps(handle));
    return static_cast<ImageEffect*>(props.propGetPointer(kOfxPropInstanceData, false));
}

}  // namespace Private

// Hands out the address of one static object. The pointer stays valid across loads, but its
// contents are replaced on the first load and reset on the last unload, so values worth keeping
// should be copied.
ImageEffectHostDescription* getImageEffectHostDescription() { return &gHostDescription; }

// Searches the list the host reported at load; before a load that list comes from a
// default-constructed description.
bool ImageEffectHostDescription::supportsPixelComponent(PixelComponentEnum component) const
{
    for (PixelComponentEnum c : _supportedComponents)
        if (c == component) return true;
    return false;
}

bool ImageEffectHostDescription::supportsBitDepth(BitDepthEnum depth) const
{
    for (BitDepthEnum d : _supportedPixelDepths)
        if (d == depth) return true;
    return false;
}

bool ImageEffectHostDescription::supportsContext(ContextEnum context) const
{
    for (ContextEnum c : _supportedContexts)
        if (c == context) return true;
    return false;
}

// Null when the host does not offer the optional draw suite or nothing is loaded, so callers must
// check before drawing.
const OfxDrawSuiteV1* getDrawSuite() { return Private::gDrawSuite; }

}  // namespace OFX
