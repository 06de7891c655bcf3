// The test host: description, effects and clips, images, and the suites other than parameters.

#include "FakeHost.h"

#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "ofxGPURender.h"
#include "ofxInteract.h"
#include "ofxMemory.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"
#include "ofxParametricParam.h"
#include "ofxProgress.h"
#include "ofxTimeLine.h"

namespace fakehost {

namespace {

// Plays the host side of the OFX interface in memory, so that tests can drive a plug-in through
// its actions and look at what it did. The suite functions are plain C functions: they turn
// handles back into the host's own objects by a cast and reach everything else through this
// pointer to the current host. Control runs from Host into the plug-in's entry point, and from
// there back into the suites. The order is load, describe, describeInContext, then createInstance,
// as each step builds on what the one before stored. Messages, draw calls, suite requests and
// counters are kept for the tests to read.
Host* gCurrent = nullptr;

Effect* effectOf(OfxImageEffectHandle h) { return reinterpret_cast<Effect*>(h); }
Clip* clipOf(OfxImageClipHandle h) { return reinterpret_cast<Clip*>(h); }

// ---------------------------------------------------------------------------------------------
// Image effect suite

OfxStatus getPropertySet(OfxImageEffectHandle effect, OfxPropertySetHandle* props)
{
    if (!effect || !props) return kOfxStatErrBadHandle;
    *props = effectOf(effect)->props.handle();
    return kOfxStatOK;
}

// The handle is the address of the parameter set inside the effect, so it is good only as long as
// the effect lives.
OfxStatus getParamSet(OfxImageEffectHandle effect, OfxParamSetHandle* paramSet)
{
    if (!effect || !paramSet) return kOfxStatErrBadHandle;
    *paramSet = reinterpret_cast<OfxParamSetHandle>(&effectOf(effect)->params);
    return kOfxStatOK;
}

// Lists the properties a clip descriptor has, with their defaults. All the labels start as the
// clip's name and stay so unless the plug-in changes them. The supported components start out
// empty for the plug-in to fill in.
void declareClipDescriptor(PropertySet& p, const std::string& name)
{
    p.strict = true;
    p.declareStrings(kOfxPropType, {kOfxTypeClip});
    p.declareStrings(kOfxPropName, {name});
    p.declareStrings(kOfxPropLabel, {name});
    p.declareStrings(kOfxPropShortLabel, {name});
    p.declareStrings(kOfxPropLongLabel, {name});
    p.declareStrings(kOfxImageEffectPropSupportedComponents, {});
    p.declareInts(kOfxImageEffectPropTemporalClipAccess, {0});
    p.declareInts(kOfxImageClipPropOptional, {0});
    p.declareStrings(kOfxImageClipPropFieldExtraction, {kOfxImageFieldDoubled});
    p.declareInts(kOfxImageClipPropIsMask, {0});
    p.declareInts(kOfxImageEffectPropSupportsTiles, {1});
}

OfxStatus clipDefine(OfxImageEffectHandle effect, const char* name, OfxPropertySetHandle* props)
{
    if (!effect || !name || !props) return kOfxStatErrBadHandle;
    Effect* e = effectOf(effect);
    // Clips are defined on descriptors; an instance gets its clips as copies in createInstance.
    if (e->isInstance) return kOfxStatErrBadHandle;
    // Indexing inserts an empty slot for a new name, which is filled just below. Defining the same
    // name twice hands back the first clip with its properties untouched.
    auto& slot = e->clips[name];
    if (!slot) {
        slot = std::make_unique<Clip>();
        slot->name = name;
        declareClipDescriptor(slot->props, name);
        // Reached only for a new name, so the order list has no duplicates. createInstance walks
        // this list and looks up each name in the clips, so the two must stay in step.
        e->clipOrder.push_back(name);
    }
    *props = slot->props.handle();
    return kOfxStatOK;
}

// Unlike clipDefine this uses find, so asking for an unknown name creates nothing and answers
// kOfxStatErrUnknown.
OfxStatus clipGetHandle(OfxImageEffectHandle effect, const char* name, OfxImageClipHandle* clip,
                        OfxPropertySetHandle* props)
{
    if (!effect || !name || !clip) return kOfxStatErrBadHandle;
    auto found = effectOf(effect)->clips.find(name);
    if (found == effectOf(effect)->clips.end()) return kOfxStatErrUnknown;
    *clip = reinterpret_cast<OfxImageClipHandle>(found->second.get());
    // The property set is optional here; a caller that wants only the clip handle passes null.
    if (props) *props = found->second->props.handle();
    return kOfxStatOK;
}

OfxStatus clipGetPropertySet(OfxImageClipHandle clip, OfxPropertySetHandle* props)
{
    if (!clip || !props) return kOfxStatErrBadHandle;
    *props = clipOf(clip)->props.handle();
    return kOfxStatOK;
}

// Time and region are ignored: each call makes a new image covering the clip's full bounds, and
// the plug-in must release each one separately.
OfxStatus clipGetImage(OfxImageClipHandle clip, OfxTime, const OfxRectD*, OfxPropertySetHandle* image)
{
    if (!clip || !image) return kOfxStatErrBadHandle;
    Clip* c = clipOf(clip);
    // Clearing hasImages lets a test see how the plug-in copes with a clip that yields no image.
    if (!c->hasImages) return kOfxStatFailed;
    *image = Host::current()->newImage(*c);
    return kOfxStatOK;
}

OfxStatus clipReleaseImage(OfxPropertySetHandle image)
{
    // This check must come first, as releaseImage uses its lookup result without testing it. An
    // image that was already released is no longer known, so a second release is answered with an
    // error.
    if (!Host::current()->isKnownImage(image)) return kOfxStatErrBadHandle;
    Host::current()->releaseImage(image);
    return kOfxStatOK;
}

// The pixel bounds serve directly as the region, which fits because the host uses a render scale
// and a pixel aspect ratio of 1.
OfxStatus clipGetRegionOfDefinition(OfxImageClipHandle clip, OfxTime, OfxRectD* bounds)
{
    if (!clip || !bounds) return kOfxStatErrBadHandle;
    const OfxRectI& b = clipOf(clip)->imageBounds;
    *bounds = OfxRectD{double(b.x1), double(b.y1), double(b.x2), double(b.y2)};
    return kOfxStatOK;
}

// Counts the calls and asks for an abort once more than the limit have been made. With a limit of
// 2 the first two calls return 0 and the third returns 1; a limit of 0 aborts at the first call,
// and a negative one never does.
int abortRender(OfxImageEffectHandle)
{
    Host* h = Host::current();
    const int calls = ++h->abortCalls;
    const int limit = h->abortAfterCalls.load();
    return limit >= 0 && calls > limit ? 1 : 0;
}

// The memory handle points to this struct and not to the bytes, so the plug-in has to lock it to
// get at the data. The bytes start as zeros.
struct ImageMemory {
    std::vector<unsigned char> bytes;
};

OfxStatus imageMemoryAlloc(OfxImageEffectHandle, size_t nBytes, OfxImageMemoryHandle* memory)
{
    if (!memory) return kOfxStatErrBadHandle;
    *memory = reinterpret_cast<OfxImageMemoryHandle>(new ImageMemory{std::vector<unsigned char>(nBytes)});
    return kOfxStatOK;
}

// Deleting a null pointer does nothing, so a null handle is accepted here and answered with
// kOfxStatOK.
OfxStatus imageMemoryFree(OfxImageMemoryHandle memory)
{
    delete reinterpret_cast<ImageMemory*>(memory);
    return kOfxStatOK;
}

OfxStatus imageMemoryLock(OfxImageMemoryHandle memory, void** ptr)
{
    if (!memory || !ptr) return kOfxStatErrBadHandle;
    *ptr = reinterpret_cast<ImageMemory*>(memory)->bytes.data();
    return kOfxStatOK;
}

// Locking only hands out an address and the block does not move until it is freed, so there is
// nothing to undo.
OfxStatus imageMemoryUnlock(OfxImageMemoryHandle) { return kOfxStatOK; }

// Filled by position, so the order must be that of the struct in the OFX header. The compiler does
// not catch every exchange: imageMemoryFree and imageMemoryUnlock have the same signature.
const OfxImageEffectSuiteV1 kEffectSuite = {
    getPropertySet, getParamSet,     clipDefine,       clipGetHandle,   clipGetPropertySet,
    clipGetImage,   clipReleaseImage, clipGetRegionOfDefinition, abortRender, imageMemoryAlloc,
    imageMemoryFree, imageMemoryLock, imageMemoryUnlock,
};

// ---------------------------------------------------------------------------------------------
// Memory, threads, messages, progress, time line, interact and draw

OfxStatus memoryAlloc(void*, size_t nBytes, void** data)
{
    if (!data) return kOfxStatErrBadHandle;
    *data = std::malloc(nBytes ? nBytes : 1);
    return *data ? kOfxStatOK : kOfxStatErrMemory;
}

OfxStatus memoryFree(void* data)
{
    std::free(data);
    return kOfxStatOK;
}

const OfxMemorySuiteV1 kMemorySuite = {memoryAlloc, memoryFree};

// Each thread has its own copy of these two. A thread that multiThread did not start keeps index 0
// and counts as not spawned.
thread_local unsigned int tThreadIndex = 0;
thread_local bool tSpawned = false;

// Starts one real thread per index, whatever numCPUs says, and returns when all have finished.
// Zero threads run nothing and still give kOfxStatOK.
OfxStatus multiThread(OfxThreadFunctionV1 func, unsigned int nThreads, void* arg)
{
    if (!func) return kOfxStatErrBadHandle;
    Host* h = Host::current();
    int previous = h->maxThreadsAsked.load();
    // Raises the recorded maximum without a lock. When the exchange fails, previous is reloaded
    // with the stored value and the comparison is made again. Asking for 8 while 4 is stored
    // writes 8; if another thread has stored 16 meanwhile, the loop ends and 16 stays.
    while (int(nThreads) > previous && !h->maxThreadsAsked.compare_exchange_weak(previous, int(nThreads))) {
    }
    std::vector<std::thread> threads;
    for (unsigned int i = 0; i < nThreads; ++i)
        threads.emplace_back([=] {
            // Set inside the new thread, because the variables are per thread: set outside, they
            // would mark the caller instead.
            tThreadIndex = i;
            tSpawned = true;
            func(i, nThreads, arg);
        });
    // The plug-in's argument may live on the caller's stack, so no thread may outlast this call.
    // Destroying a std::thread that was not joined would also end the process.
    for (std::thread& t : threads) t.join();
    return kOfxStatOK;
}

OfxStatus multiThreadNumCPUs(unsigned int* n)
{
    *n = Host::current()->numCPUs;
    return kOfxStatOK;
}

OfxStatus multiThreadIndex(unsigned int* index)
{
    *index = tThreadIndex;
    return kOfxStatOK;
}

int multiThreadIsSpawnedThread() { return tSpawned ? 1 : 0; }

// A recursive mutex, so a thread that holds the lock can take it again and must unlock it as many
// times. The initial lock count passed by the plug-in is ignored.
OfxStatus mutexCreate(OfxMutexHandle* mutex, int)
{
    *mutex = reinterpret_cast<OfxMutexHandle>(new std::recursive_mutex);
    return kOfxStatOK;
}
OfxStatus mutexDestroy(const OfxMutexHandle mutex)
{
    delete reinterpret_cast<std::recursive_mutex*>(mutex);
    return kOfxStatOK;
}
OfxStatus mutexLock(const OfxMutexHandle mutex)
{
    reinterpret_cast<std::recursive_mutex*>(mutex)->lock();
    return kOfxStatOK;
}
OfxStatus mutexUnLock(const OfxMutexHandle mutex)
{
    reinterpret_cast<std::recursive_mutex*>(mutex)->unlock();
    return kOfxStatOK;
}
// A thread that already holds the mutex can take it again here too. kOfxStatFailed means the lock
// was not taken, and then it must not be unlocked.
OfxStatus mutexTryLock(const OfxMutexHandle mutex)
{
    return reinterpret_cast<std::recursive_mutex*>(mutex)->try_lock() ? kOfxStatOK : kOfxStatFailed;
}

const OfxMultiThreadSuiteV1 kThreadSuite = {multiThread, multiThreadNumCPUs, multiThreadIndex,
                                            multiThreadIsSpawnedThread, mutexCreate, mutexDestroy,
                                            mutexLock, mutexUnLock, mutexTryLock};

// Stores the message as its type, a colon and the text, so a type of "error" with the text "no
// input" becomes "error: no input". Text beyond 1023 characters is cut off. The argument list is
// used up by the formatting, so the caller may only end it afterwards.
OfxStatus record(const char* type, const char* format, va_list args)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format ? format : "", args);
    Host::current()->messages.push_back(std::string(type ? type : "") + ": " + text);
    return kOfxStatOK;
}

// Variable arguments cannot be passed on as they are, so they go to record as a va_list. The
// message id is dropped.
OfxStatus message(void*, const char* type, const char*, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const OfxStatus s = record(type, format, args);
    va_end(args);
    return s;
}

OfxStatus clearPersistentMessage(void*) { return kOfxStatOK; }

const OfxMessageSuiteV1 kMessageSuite = {message};
// Plain and persistent messages go through the same function, so both end up in the host's list.
// Clearing a persistent message leaves that record in place for the tests.
const OfxMessageSuiteV2 kMessageSuiteV2 = {message, message, clearPersistentMessage};

OfxStatus progressStart1(void*, const char*) { return kOfxStatOK; }
OfxStatus progressStart2(void*, const char*, const char*) { return kOfxStatOK; }
// kOfxStatOK tells the plug-in to carry on, so this host never cancels work through the progress
// suite.
OfxStatus progressUpdate(void*, double) { return kOfxStatOK; }
OfxStatus progressEnd(void*) { return kOfxStatOK; }
const OfxProgressSuiteV1 kProgressSuiteV1 = {progressStart1, progressUpdate, progressEnd};
const OfxProgressSuiteV2 kProgressSuiteV2 = {progressStart2, progressUpdate, progressEnd};

OfxStatus getTime(void*, double* t)
{
    *t = Host::current()->time;
    return kOfxStatOK;
}
// Moves the host's time without telling the plug-in through an action, and without holding it to
// the first and last time.
OfxStatus gotoTime(void*, double t)
{
    Host::current()->time = t;
    return kOfxStatOK;
}
OfxStatus getTimeBounds(void*, double* first, double* last)
{
    *first = Host::current()->firstTime;
    *last = Host::current()->lastTime;
    return kOfxStatOK;
}
const OfxTimeLineSuiteV1 kTimeLineSuite = {getTime, gotoTime, getTimeBounds};

OfxStatus interactSwapBuffers(OfxInteractHandle) { return kOfxStatOK; }
// Nothing is drawn; the request is only counted on the interact.
OfxStatus interactRedraw(OfxInteractHandle interact)
{
    if (!interact) return kOfxStatErrBadHandle;
    ++reinterpret_cast<Interact*>(interact)->redraws;
    return kOfxStatOK;
}
OfxStatus interactGetPropertySet(OfxInteractHandle interact, OfxPropertySetHandle* props)
{
    if (!interact || !props) return kOfxStatErrBadHandle;
    *props = reinterpret_cast<Interact*>(interact)->props.handle();
    return kOfxStatOK;
}
const OfxInteractSuiteV1 kInteractSuite = {interactSwapBuffers, interactRedraw, interactGetPropertySet};

// Drawing leaves a line of text for each call in the order made, so a test can compare the
// sequence. Most calls leave just their name.
OfxStatus drawRecord(const std::string& call)
{
    Host::current()->drawCalls.push_back(call);
    return kOfxStatOK;
}
OfxStatus getColour(OfxDrawContextHandle, OfxStandardColour, OfxRGBAColourF* c)
{
    *c = OfxRGBAColourF{1, 1, 1, 1};
    return drawRecord("getColour");
}
OfxStatus setColour(OfxDrawContextHandle, const OfxRGBAColourF*) { return drawRecord("setColour"); }
OfxStatus setLineWidth(OfxDrawContextHandle, float) { return drawRecord("setLineWidth"); }
OfxStatus setLineStipple(OfxDrawContextHandle, OfxDrawLineStipplePattern) { return drawRecord("setLineStipple"); }
// Keeps the number of points but not their positions: a call with four points is recorded as "draw
// 4".
OfxStatus draw(OfxDrawContextHandle, OfxDrawPrimitive, const OfxPointD*, int n)
{
    return drawRecord("draw " + std::to_string(n));
}
OfxStatus drawText(OfxDrawContextHandle, const char* text, const OfxPointD*, int)
{
    return drawRecord(std::string("text ") + (text ? text : ""));
}
const OfxDrawSuiteV1 kDrawSuite = {getColour, setColour, setLineWidth, setLineStipple, draw, drawText};

}  // namespace

extern const OfxParameterSuiteV1* parameterSuite();
extern const OfxParametricParameterSuiteV1* parametricSuite();

const void* fetchSuite(OfxPropertySetHandle, const char* name, int version)
{
    Host* h = Host::current();
    if (!h || !name) return nullptr;
    // Recorded before the lookup, so requests that end in null are listed as well.
    h->suitesAsked.push_back({name, version});
    // As a std::string the name is compared by its characters. The plug-in has its own copy of the
    // constants, so comparing addresses would not work. The version must match exactly; a higher
    // or lower one is not replaced by the nearest.
    const std::string n = name;
    if (n == kOfxPropertySuite && version == 1) return propertySuite();
    if (n == kOfxImageEffectSuite && version == 1) return &kEffectSuite;
    if (n == kOfxParameterSuite && version == 1) return parameterSuite();
    if (n == kOfxMemorySuite && version == 1) return &kMemorySuite;
    if (n == kOfxMultiThreadSuite && version == 1) return &kThreadSuite;
    if (n == kOfxMessageSuite && version == 1) return &kMessageSuite;
    if (n == kOfxMessageSuite && version == 2) return &kMessageSuiteV2;
    if (n == kOfxProgressSuite && version == 1) return &kProgressSuiteV1;
    if (n == kOfxProgressSuite && version == 2) return &kProgressSuiteV2;
    if (n == kOfxTimeLineSuite && version == 1) return &kTimeLineSuite;
    if (n == kOfxInteractSuite && version == 1) return &kInteractSuite;
    if (n == kOfxDrawSuite && version == 1) return &kDrawSuite;
    if (n == kOfxParametricParameterSuite && version == 1) return parametricSuite();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

Host* Host::current() { return gCurrent; }

Host::Host()
{
    // The host built last becomes the one the suites work on, so tests should have one live host
    // at a time.
    gCurrent = this;
    _ofxHost.host = _description.handle();
    // The OFX struct wants a plain function pointer, so the lambda captures nothing and finds the
    // host through current(). A withheld suite is answered with null but still recorded, which
    // lets a test play a host that lacks it.
    _ofxHost.fetchSuite = [](OfxPropertySetHandle host, const char* name, int version) -> const void* {
        Host* h = Host::current();
        if (h && name && h->_withheld.count({name, version})) {
            h->suitesAsked.push_back({name, version});
            return nullptr;
        }
        return fetchSuite(host, name, version);
    };
    PropertySet& d = _description;
    d.declareStrings(kOfxPropType, {kOfxTypeImageEffectHost});
    d.declareStrings(kOfxPropName, {"com.example.fakehost"});
    d.declareStrings(kOfxPropLabel, {"Fake host"});
    // Major number first, so this announces version 1.4 of the API.
    d.declareInts(kOfxPropAPIVersion, {1, 4});
    d.declareInts(kOfxPropVersion, {1, 0, 0});
    d.declareStrings(kOfxPropVersionLabel, {"1.0"});
    d.declareInts(kOfxImageEffectHostPropIsBackground, {0});
    d.declareInts(kOfxImageEffectPropSupportsOverlays, {1});
    d.declareInts(kOfxImageEffectPropSupportsMultiResolution, {1});
    d.declareInts(kOfxImageEffectPropSupportsTiles, {1});
    d.declareInts(kOfxImageEffectPropTemporalClipAccess, {1});
    d.declareInts(kOfxImageEffectPropSupportsMultipleClipDepths, {0});
    d.declareInts(kOfxImageEffectPropSupportsMultipleClipPARs, {0});
    d.declareInts(kOfxImageEffectPropSetableFrameRate, {0});
    d.declareInts(kOfxImageEffectPropSetableFielding, {0});
    d.declareInts(kOfxParamHostPropSupportsStringAnimation, {0});
    d.declareInts(kOfxParamHostPropSupportsCustomInteract, {0});
    d.declareInts(kOfxParamHostPropSupportsChoiceAnimation, {1});
    d.declareInts(kOfxParamHostPropSupportsBooleanAnimation, {1});
    d.declareInts(kOfxParamHostPropSupportsCustomAnimation, {0});
    d.declareInts(kOfxParamHostPropSupportsStrChoice, {1});
    d.declareInts(kOfxParamHostPropSupportsStrChoiceAnimation, {0});
    d.declareStrings(kOfxImageEffectHostPropNativeOrigin, {kOfxHostNativeOriginTopLeft});
    // -1 stands for no limit on parameters. Zero pages and an empty grid tell the plug-in that
    // this host has no paged layout.
    d.declareInts(kOfxParamHostPropMaxParameters, {-1});
    d.declareInts(kOfxParamHostPropMaxPages, {0});
    d.declareInts(kOfxParamHostPropPageRowColumnCount, {0, 0});
    d.declareStrings(kOfxImageEffectPropSupportedComponents,
                     {kOfxImageComponentRGBA, kOfxImageComponentRGB, kOfxImageComponentAlpha});
    d.declareStrings(kOfxImageEffectPropSupportedContexts,
                     {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral});
    d.declareStrings(kOfxImageEffectPropSupportedPixelDepths, {kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat});
    // The GPU switches are strings in the standard, "true" or "false", unlike the integer flags
    // above.
    d.declareStrings(kOfxImageEffectPropMetalRenderSupported, {"false"});
}

// Instances go before the unload action, since the plug-in must still be loaded to destroy them.
// They go from the newest to the oldest, and each call takes one off the list, which ends the
// loop.
Host::~Host()
{
    while (!_instances.empty()) destroyInstance(_instances.back().get());
    if (_loaded) unload();
    // A newer host may have taken over since, and its pointer must stay.
    if (gCurrent == this) gCurrent = nullptr;
}

// Host's actions on the plug-in and its effects go through here, so setPlugin must have been
// called before. An absent property set is passed as a null handle.
OfxStatus Host::action(const char* name, const void* handle, PropertySet* in, PropertySet* out)
{
    return _plugin->mainEntry(name, handle, in ? in->handle() : nullptr, out ? out->handle() : nullptr);
}

OfxStatus Host::load()
{
    // The host struct is handed over before the load action, because the plug-in needs it to fetch
    // its suites.
    _plugin->setHost(&_ofxHost);
    const OfxStatus s = action(kOfxActionLoad, nullptr);
    // Only a plain kOfxStatOK counts as loaded. After any other answer the destructor sends no
    // unload.
    _loaded = s == kOfxStatOK;
    return s;
}

OfxStatus Host::unload()
{
    // Cleared whatever the plug-in answers, so the destructor does not send a second unload.
    _loaded = false;
    return action(kOfxActionUnload, nullptr);
}

// Makes an empty effect descriptor with its properties and their defaults. Both describe and
// describeInContext start from it, though the second then replaces the properties.
std::unique_ptr<Effect> Host::newDescriptor()
{
    auto e = std::make_unique<Effect>();
    PropertySet& p = e->props;
    p.strict = true;
    p.declareStrings(kOfxPropType, {kOfxTypeImageEffect});
    p.declareStrings(kOfxPropLabel, {""});
    p.declareStrings(kOfxPropShortLabel, {""});
    p.declareStrings(kOfxPropLongLabel, {""});
    p.declareInts(kOfxPropVersion, {});
    p.declareStrings(kOfxPropVersionLabel, {""});
    p.declareStrings(kOfxPropPluginDescription, {""});
    p.declareStrings(kOfxImageEffectPropSupportedContexts, {});
    p.declareStrings(kOfxImageEffectPluginPropGrouping, {""});
    p.declareInts(kOfxImageEffectPluginPropSingleInstance, {0});
    p.declareStrings(kOfxImageEffectPluginRenderThreadSafety, {kOfxImageEffectRenderInstanceSafe});
    p.declareInts(kOfxImageEffectPluginPropHostFrameThreading, {1});
    p.declarePointer(kOfxImageEffectPluginPropOverlayInteractV1);
    p.declarePointer(kOfxImageEffectPluginPropOverlayInteractV2);
    p.declareInts(kOfxImageEffectPropSupportsMultiResolution, {1});
    p.declareInts(kOfxImageEffectPropSupportsTiles, {1});
    p.declareInts(kOfxImageEffectPropTemporalClipAccess, {0});
    p.declareStrings(kOfxImageEffectPropSupportedPixelDepths, {});
    p.declareInts(kOfxImageEffectPluginPropFieldRenderTwiceAlways, {1});
    p.declareInts(kOfxImageEffectPropSupportsMultipleClipDepths, {0});
    p.declareInts(kOfxImageEffectPropSupportsMultipleClipPARs, {0});
    p.declareStrings(kOfxImageEffectPropClipPreferencesSlaveParam, {});
    p.declareInts(kOfxImageEffectInstancePropSequentialRender, {0});
    p.declareStrings(kOfxPluginPropFilePath, {""});
    // Switched by a flag, so a test can also play a host whose descriptors do not have the GPU
    // properties.
    if (_gpuProperties) {
        p.declareStrings(kOfxImageEffectPropCPURenderSupported, {"true"});
        p.declareStrings(kOfxImageEffectPropOpenGLRenderSupported, {"false"});
        p.declareStrings(kOfxImageEffectPropCudaRenderSupported, {"false"});
        p.declareStrings(kOfxImageEffectPropCudaStreamSupported, {"false"});
        p.declareStrings(kOfxImageEffectPropMetalRenderSupported, {"false"});
        p.declareStrings(kOfxImageEffectPropOpenCLRenderSupported, {"false"});
    }
    return e;
}

OfxStatus Host::describe()
{
    _descriptor = newDescriptor();
    return action(kOfxActionDescribe, _descriptor->handle());
}

OfxStatus Host::describeInContext(const std::string& context)
{
    auto e = newDescriptor();
    // The context descriptor takes over what the plug-in wrote in describe, so describe must have
    // run first. Its clips and parameters still start empty.
    e->props = _descriptor->props;
    PropertySet in;
    in.setString(kOfxImageEffectPropContext, context);
    const OfxStatus s = action(kOfxImageEffectActionDescribeInContext, e->handle(), &in);
    // Stored even if the action failed, so the status is the only sign of failure. Describing a
    // context again replaces its descriptor.
    _contexts[context] = std::move(e);
    return s;
}

Effect* Host::contextDescriptor(const std::string& context)
{
    auto found = _contexts.find(context);
    return found == _contexts.end() ? nullptr : found->second.get();
}

// Builds an instance by copying the context's descriptor, so that changes to it leave the
// descriptor and other instances alone. Returns null if the context was not described or the
// plug-in did not answer kOfxStatOK.
Effect* Host::createInstance(const std::string& context, OfxStatus* status)
{
    Effect* desc = contextDescriptor(context);
    if (!desc) {
        if (status) *status = kOfxStatErrBadHandle;
        return nullptr;
    }
    auto e = std::make_unique<Effect>();
    e->isInstance = true;
    e->props = desc->props;
    // The copied properties bring the strict flag with them. It is turned off before setting
    // properties that only an instance has, such as the context, which the descriptor does not
    // declare.
    e->props.strict = false;
    e->props.setString(kOfxPropType, kOfxTypeImageEffectInstance);
    e->props.setString(kOfxImageEffectPropContext, context);
    e->props.setPointer(kOfxPropInstanceData, nullptr);
    e->props.setInt(kOfxPropIsInteractive, 1);
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the width and index 1 the height, giving a project of 1920 by 1080.
        e->props.setDouble(kOfxImageEffectPropProjectSize, i ? 1080.0 : 1920.0, i);
        e->props.setDouble(kOfxImageEffectPropProjectOffset, 0.0, i);
        e->props.setDouble(kOfxImageEffectPropProjectExtent, i ? 1080.0 : 1920.0, i);
    }
    e->props.setDouble(kOfxImageEffectPropProjectPixelAspectRatio, 1.0);
    // Must agree with the clips' frame range below: frames 0 to 71 inclusive make 72 frames, or 3
    // seconds at 24 frames per second.
    e->props.setDouble(kOfxImageEffectInstancePropEffectDuration, 72.0);
    e->props.setDouble(kOfxImageEffectPropFrameRate, 24.0);
    // Goes by the order list, so that the instance's clips are in the order in which the plug-in
    // defined them.
    for (const std::string& name : desc->clipOrder) {
        auto clip = std::make_unique<Clip>();
        clip->name = name;
        clip->props = desc->clips.at(name)->props;
        clip->props.strict = false;
        clip->props.setString(kOfxImageEffectPropPixelDepth, kOfxBitDepthFloat);
        clip->props.setString(kOfxImageEffectPropComponents, kOfxImageComponentRGBA);
        clip->props.setString(kOfxImageClipPropUnmappedPixelDepth, kOfxBitDepthFloat);
        clip->props.setString(kOfxImageClipPropUnmappedComponents, kOfxImageComponentRGBA);
        clip->props.setString(kOfxImageEffectPropPreMultiplication, kOfxImagePreMultiplied);
        clip->props.setInt(kOfxImageClipPropConnected, 1);
        clip->props.setDouble(kOfxImageEffectPropFrameRate, 24.0);
        clip->props.setDouble(kOfxImageEffectPropFrameRange, 0.0, 0);
        clip->props.setDouble(kOfxImageEffectPropFrameRange, 71.0, 1);
        clip->props.setDouble(kOfxImagePropPixelAspectRatio, 1.0);
        e->clipOrder.push_back(name);
        e->clips[name] = std::move(clip);
    }
    for (const auto& p : desc->params.params) {
        auto copy = std::make_unique<Param>();
        copy->name = p->name;
        copy->type = p->type;
        copy->props = p->props;
        // Has to point to the new instance's parameters, not the descriptor's. The effect is on
        // the heap, so the address stays right when its unique_ptr is moved below.
        copy->owner = &e->params;
        copy->curves = p->curves;
        // Strings take their default as text. Other values are kept as doubles, one for each
        // dimension, with integers read as integers first. Parameters without a value keep an
        // empty list.
        if (copy->isString())
            copy->text = copy->props.getString(kOfxParamPropDefault);
        else if (copy->hasValue())
            for (int i = 0; i < copy->dimensions(); ++i)
                copy->value.push_back(copy->isIntegral() ? copy->props.getInt(kOfxParamPropDefault, i)
                                                         : copy->props.getDouble(kOfxParamPropDefault, i));
        e->params.params.push_back(std::move(copy));
    }
    // Taken before the move, which leaves e empty.
    Effect* raw = e.get();
    _instances.push_back(std::move(e));
    const OfxStatus s = action(kOfxActionCreateInstance, raw->handle());
    if (status) *status = s;
    // Even kOfxStatReplyDefault counts as a failure here. The instance was pushed last, so
    // pop_back removes it, and no destroy action is sent for it.
    if (s != kOfxStatOK) {
        _instances.pop_back();
        return nullptr;
    }
    return raw;
}

// Every interact is destroyed first, including those of other instances, as an interact holds the
// handle of its effect. The given pointer is dangling once this returns.
OfxStatus Host::destroyInstance(Effect* instance)
{
    while (!_interacts.empty()) destroyInteract(nullptr, _interacts.back().get());
    // Sent while the effect still exists, since the plug-in may read its properties as it cleans
    // up.
    const OfxStatus s = action(kOfxActionDestroyInstance, instance->handle());
    for (auto it = _instances.begin(); it != _instances.end(); ++it)
        if (it->get() == instance) {
            _instances.erase(it);
            break;
        }
    return s;
}

// Acts as a user's edit: stores the value first, so that the plug-in already reads the new one in
// the changed action. Keys are left as they are.
OfxStatus Host::userSetValue(Effect& instance, const std::string& name, std::vector<double> value)
{
    Param* p = instance.params.find(name);
    if (!p) return kOfxStatErrUnknown;
    p->value = std::move(value);
    PropertySet in;
    in.setString(kOfxPropType, kOfxTypeParameter);
    in.setString(kOfxPropName, name);
    in.setString(kOfxPropChangeReason, kOfxChangeUserEdited);
    in.setDouble(kOfxPropTime, time);
    in.setDouble(kOfxImageEffectPropRenderScale, 1.0, 0);
    in.setDouble(kOfxImageEffectPropRenderScale, 1.0, 1);
    action(kOfxActionBeginInstanceChanged, instance.handle(), &in);
    // The status of this action is the one returned; those of begin and end are dropped. End is
    // sent even if this one fails, so that the pair stays balanced.
    const OfxStatus s = action(kOfxActionInstanceChanged, instance.handle(), &in);
    action(kOfxActionEndInstanceChanged, instance.handle(), &in);
    return s;
}

OfxStatus Host::userSetKey(Effect& instance, const std::string& name, double t, std::vector<double> value)
{
    Param* p = instance.params.find(name);
    if (!p) return kOfxStatErrUnknown;
    // Keys are stored by time, so a second one at the same time replaces the first.
    p->keys[t] = value;
    p->props.setInt(kOfxParamPropIsAnimating, 1);
    const double saved = time;
    // userSetValue reports the host's time to the plug-in, so it is moved to the key for the call
    // and put back after. With the host at 0 and a key set at 10, the plug-in is told 10 and the
    // host is at 0 again afterwards.
    time = t;
    const OfxStatus s = userSetValue(instance, name, p->valueAt(t));
    time = saved;
    return s;
}

Interact* Host::createInteract(OfxPluginEntryPoint* entry, Effect& instance, OfxStatus* status)
{
    auto i = std::make_unique<Interact>();
    i->props.setPointer(kOfxPropEffectInstance, instance.handle());
    i->props.setPointer(kOfxPropInstanceData, nullptr);
    i->props.setString(kOfxInteractPropSlaveToParam, "", 0);
    // Setting the property and then emptying it leaves it present but with no values, so the
    // interact starts out tied to no parameter.
    i->props.props[kOfxInteractPropSlaveToParam].strings.clear();
    i->props.setDouble(kOfxInteractPropPixelScale, 1.0, 0);
    i->props.setDouble(kOfxInteractPropPixelScale, 1.0, 1);
    Interact* raw = i.get();
    _interacts.push_back(std::move(i));
    OfxStatus s = entry(kOfxActionDescribe, raw->handle(), nullptr, nullptr);
    // Describe may answer with the default reply, but creation must give kOfxStatOK. If describe
    // fails, creation is skipped and its error is what the caller gets.
    if (s == kOfxStatOK || s == kOfxStatReplyDefault) s = entry(kOfxActionCreateInstance, raw->handle(), nullptr, nullptr);
    if (status) *status = s;
    if (s != kOfxStatOK) {
        _interacts.pop_back();
        return nullptr;
    }
    // Keeps the entry point with the interact, so that destroyInstance can pass null and
    // destroyInteract still finds it. Interacts that failed above are already gone and do not need
    // it.
    raw->props.setPointer("fakehost:entry", reinterpret_cast<void*>(entry));
    return raw;
}

OfxStatus Host::destroyInteract(OfxPluginEntryPoint* entry, Interact* interact)
{
    if (!entry) entry = reinterpret_cast<OfxPluginEntryPoint*>(interact->props.getPointer("fakehost:entry"));
    // Comes before the erase, which frees the interact behind the handle.
    const OfxStatus s = entry(kOfxActionDestroyInstance, interact->handle(), nullptr, nullptr);
    for (auto it = _interacts.begin(); it != _interacts.end(); ++it)
        if (it->get() == interact) {
            _interacts.erase(it);
            break;
        }
    return s;
}

// Released images are taken out of the map, so this is true only for those still held by the
// plug-in.
bool Host::isKnownImage(OfxPropertySetHandle image) const { return image && _images.count(image) != 0; }

namespace {

// Any depth not named here, float among them, counts as 4 bytes.
int bytesPerComponent(const std::string& depth)
{
    if (depth == kOfxBitDepthByte) return 1;
    if (depth == kOfxBitDepthShort || depth == kOfxBitDepthHalf) return 2;
    return 4;
}

int components(const std::string& comps)
{
    if (comps == kOfxImageComponentRGB) return 3;
    if (comps == kOfxImageComponentAlpha) return 1;
    return 4;
}

}  // namespace

// Builds an image in the clip's current depth and components and keeps it until it is released.
// The buffer starts at the corner x1, y1, and its rows follow with rising y.
OfxPropertySetHandle Host::newImage(Clip& clip)
{
    auto image = std::make_unique<Image>();
    image->clip = &clip;
    const std::string depth = clip.props.getString(kOfxImageEffectPropPixelDepth);
    const std::string comps = clip.props.getString(kOfxImageEffectPropComponents);
    const OfxRectI& b = clip.imageBounds;
    const int pixelBytes = bytesPerComponent(depth) * components(comps);
    // The padding makes rows longer than their pixels, which shows up code that ignores the row
    // bytes. Ten RGBA float pixels of 16 bytes with a padding of 8 give 168.
    const int rowBytes = (b.x2 - b.x1) * pixelBytes + clip.rowPadding;
    image->pixels.assign(std::size_t(rowBytes) * std::size_t(b.y2 - b.y1), 0);
    // The callback writes floats for four channels, so other formats stay zero. It gets image
    // coordinates, while the address counts from the corner: with x1 at 10, pixel 12 lies 32 bytes
    // into its row.
    if (clip.fill && depth == kOfxBitDepthFloat && comps == kOfxImageComponentRGBA)
        for (int y = b.y1; y < b.y2; ++y)
            for (int x = b.x1; x < b.x2; ++x)
                clip.fill(x, y,
                          reinterpret_cast<float*>(image->pixels.data() + std::size_t(y - b.y1) * rowBytes +
                                                   std::size_t(x - b.x1) * pixelBytes));
    PropertySet& p = image->props;
    p.setString(kOfxPropType, kOfxTypeImage);
    // Points into the image's own buffer, which must not be resized from here on. Moving the
    // unique_ptr below does not move the buffer.
    p.setPointer(kOfxImagePropData, image->pixels.data());
    for (int i = 0; i < 4; ++i) p.setInt(kOfxImagePropBounds, i == 0 ? b.x1 : i == 1 ? b.y1 : i == 2 ? b.x2 : b.y2, i);
    p.setInt(kOfxImagePropRowBytes, rowBytes);
    p.setString(kOfxImageEffectPropPixelDepth, depth);
    p.setString(kOfxImageEffectPropComponents, comps);
    p.setString(kOfxImageEffectPropPreMultiplication, kOfxImagePreMultiplied);
    p.setDouble(kOfxImageEffectPropRenderScale, 1.0, 0);
    p.setDouble(kOfxImageEffectPropRenderScale, 1.0, 1);
    p.setDouble(kOfxImagePropPixelAspectRatio, 1.0);
    p.setString(kOfxImagePropField, kOfxImageFieldNone);
    // Images from the same clip share this identifier, whatever time they were fetched for.
    p.setString(kOfxImagePropUniqueIdentifier, clip.name);
    // Taken before the image is moved into the map, where it serves as the key.
    const OfxPropertySetHandle handle = p.handle();
    _images[handle] = std::move(image);
    ++liveImages;
    return handle;
}

void Host::releaseImage(OfxPropertySetHandle handle)
{
    auto found = _images.find(handle);
    // The pixels are copied to the clip before the image goes, so a test can check what was
    // rendered after the plug-in has released it. Each release overwrites the copy before.
    found->second->clip->lastReleased = found->second->pixels;
    _images.erase(found);
    --liveImages;
}

}  // namespace fakehost
