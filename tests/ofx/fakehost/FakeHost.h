#pragma once
// A small OFX host for tests: the suites a support layer fetches, effect and parameter objects
// with keys and linear interpolation, and records of what the plug-in did.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FakeProperties.h"
#include "ofxCore.h"
#include "ofxDrawSuite.h"
#include "ofxImageEffect.h"

namespace fakehost {

class ParamSet;

struct Param {
    std::string name;
    std::string type;
    PropertySet props{true};
    std::vector<double> value;  // numeric value, one entry per dimension
    std::string text;           // string value
    std::map<double, std::vector<double>> keys;
    std::map<double, std::string> textKeys;
    // Parametric parameters: the control points (position, value) of each curve, by position.
    std::vector<std::vector<std::pair<double, double>>> curves;
    ParamSet* owner = nullptr;

    int dimensions() const;
    bool isIntegral() const;  // passes int through the variadic calls
    bool isString() const;
    bool hasValue() const;
    std::size_t numKeys() const { return isString() ? textKeys.size() : keys.size(); }
    std::vector<double> valueAt(double time) const;
    std::string textAt(double time) const;
};

class ParamSet {
public:
    PropertySet props;
    std::vector<std::unique_ptr<Param>> params;  // in definition order
    std::vector<std::string> editBlocks;         // names of the blocks opened, in order
    int openBlocks = 0;
    int closedBlocks = 0;

    Param* find(const std::string& name) const;
};

struct Clip {
    std::string name;
    PropertySet props;
    // Images the clip hands out (float RGBA, in the clip's depth and components); none unless set.
    bool hasImages = false;
    OfxRectI imageBounds{0, 0, 0, 0};
    int rowPadding = 0;                         // extra bytes per row
    std::function<void(int, int, float*)> fill;  // the RGBA of pixel (x, y); zero when empty
    std::vector<unsigned char> lastReleased;     // the pixels of the last image released
};

struct Effect {
    PropertySet props;
    ParamSet params;
    std::map<std::string, std::unique_ptr<Clip>> clips;
    std::vector<std::string> clipOrder;
    bool isInstance = false;
    OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(this); }
};

struct Interact {
    PropertySet props;
    int redraws = 0;
    OfxInteractHandle handle() { return reinterpret_cast<OfxInteractHandle>(this); }
};

struct ChangeRecord {
    std::string name;
    std::string reason;
    double time;
};

class Host {
public:
    // Declares the full host description: every property a support layer reads.
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    OfxHost* ofxHost() { return &_ofxHost; }
    PropertySet& description() { return _description; }
    // fetchSuite answers null for this suite and version.
    void withholdSuite(const std::string& name, int version) { _withheld.insert({name, version}); }
    // Descriptor property sets stop knowing the GPU render properties, like a host without GPUs.
    void forgetGpuProperties() { _gpuProperties = false; }

    // Driving a plug-in through its main entry.
    void setPlugin(OfxPlugin* plugin) { _plugin = plugin; }
    OfxStatus load();
    OfxStatus unload();
    OfxStatus describe();
    OfxStatus describeInContext(const std::string& context);
    Effect& descriptor() { return *_descriptor; }
    Effect* contextDescriptor(const std::string& context);
    // Builds an instance from the context's descriptor; null when the plug-in refused.
    Effect* createInstance(const std::string& context, OfxStatus* status = nullptr);
    OfxStatus destroyInstance(Effect* instance);
    OfxStatus action(const char* action, const void* handle, PropertySet* in = nullptr, PropertySet* out = nullptr);

    // Acting as the user: sets the value or a key and tells the instance, as a host does.
    OfxStatus userSetValue(Effect& instance, const std::string& name, std::vector<double> value);
    OfxStatus userSetKey(Effect& instance, const std::string& name, double time, std::vector<double> value);

    // An overlay interact of an instance, created through the given interact entry point.
    Interact* createInteract(OfxPluginEntryPoint* entry, Effect& instance, OfxStatus* status = nullptr);
    OfxStatus destroyInteract(OfxPluginEntryPoint* entry, Interact* interact);

    static Host* current();

    double time = 0.0;
    double firstTime = 0.0;
    double lastTime = 100.0;
    unsigned int numCPUs = 4;
    std::atomic<int> abortAfterCalls{-1};  // abort() answers 1 once this many calls were made
    std::atomic<int> abortCalls{0};
    std::vector<std::string> messages;
    std::vector<ChangeRecord> changes;  // value writes the plug-in made
    std::vector<std::string> drawCalls;
    std::atomic<int> liveImages{0};
    std::atomic<int> maxThreadsAsked{0};
    std::vector<std::pair<std::string, int>> suitesAsked;

    // Used by the suites.
    bool gpuProperties() const { return _gpuProperties; }
    bool isKnownImage(OfxPropertySetHandle image) const;
    OfxPropertySetHandle newImage(Clip& clip);
    void releaseImage(OfxPropertySetHandle image);

private:
    std::unique_ptr<Effect> newDescriptor();

    OfxHost _ofxHost{};
    PropertySet _description;
    std::set<std::pair<std::string, int>> _withheld;
    bool _gpuProperties = true;
    OfxPlugin* _plugin = nullptr;
    std::unique_ptr<Effect> _descriptor;
    std::map<std::string, std::unique_ptr<Effect>> _contexts;
    std::vector<std::unique_ptr<Effect>> _instances;
    std::vector<std::unique_ptr<Interact>> _interacts;
    struct Image {
        PropertySet props;
        std::vector<unsigned char> pixels;
        Clip* clip = nullptr;
    };
    std::map<OfxPropertySetHandle, std::unique_ptr<Image>> _images;
    bool _loaded = false;
};

// Declares on a strict set the properties a parameter descriptor of this type accepts.
void declareParamProperties(PropertySet& props, const std::string& type, const std::string& name);

// The suites this host hands out.
const void* fetchSuite(OfxPropertySetHandle host, const char* name, int version);

}  // namespace fakehost
