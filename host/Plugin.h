#pragma once
// One OFX image effect plug-in of a loaded binary: its identity, its descriptors (the describe
// action's and one per context), the action calls into it, and its instances.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/Logs.h"
#include "host/Panel.h"
#include "ofxCore.h"

namespace kinova::host {

class Binary;
class Effect;
class Host;
class Instance;
class PropertySet;

class Plugin {
public:
    // Validates the OfxPlugin record; throws HostError for another API or version.
    Plugin(Host& host, Binary& binary, int index, OfxPlugin* plugin);
    // Destroys the instances and calls the unload action when load succeeded.
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    Host& host() const { return host_; }
    int index() const { return index_; }
    const std::string& identifier() const { return identifier_; }
    unsigned versionMajor() const { return versionMajor_; }
    unsigned versionMinor() const { return versionMinor_; }
    const std::string& bundlePath() const;
    const std::string& binaryPath() const;

    // setHost, then the load, describe and describe-in-context actions. Throws HostError when
    // load or describe fail, or when the plug-in describes no context the host runs.
    void loadAndDescribe();

    Effect& descriptor() const { return *descriptor_; }
    // The contexts the plug-in described successfully, in the host's order (filter, general).
    const std::vector<std::string>& contexts() const { return contexts_; }
    bool supports(const std::string& context) const;
    Effect* contextDescriptor(const std::string& context) const;
    // The status of the describe-in-context action for a context it was asked for.
    OfxStatus contextStatus(const std::string& context) const;
    // The panel of a context (the first one when none is named).
    Panel panel(const std::string& context = "") const;
    // "true" or "needed" for kOfxImageEffectPropMetalRenderSupported.
    bool supportsMetal() const;

    // Creates an instance in a context (the first described one when none is named) and asks
    // its clip preferences. Throws HostError when the create action fails. Instances may be
    // created and destroyed on several threads at once (render copies); instances() is for the
    // interface thread.
    Instance& createInstance(const std::string& context = "");
    void destroyInstance(Instance& instance);
    const std::vector<std::unique_ptr<Instance>>& instances() const { return instances_; }

    // Calls the plug-in's main entry and records it; an exception leaving the plug-in is
    // caught and answered as kOfxStatErrFatal.
    OfxStatus call(const char* action, const void* handle, PropertySet* in, PropertySet* out, const char* target);
    // The same for another entry point of the plug-in (an overlay's).
    OfxStatus callEntry(OfxPluginEntryPoint* entry, const char* action, const void* handle, PropertySet* in,
                        PropertySet* out, const char* target);
    std::vector<ActionRecord> actions() const;
    void clearActions();

private:
    Host& host_;
    Binary& binary_;
    int index_;
    OfxPlugin* ofx_;
    std::string identifier_;
    unsigned versionMajor_ = 0, versionMinor_ = 0;
    bool loaded_ = false;
    std::unique_ptr<Effect> descriptor_;
    std::vector<std::unique_ptr<Effect>> contextDescriptors_;
    std::vector<std::string> contexts_;
    std::vector<std::pair<std::string, OfxStatus>> describeStatus_;
    std::mutex instancesMutex_;
    std::vector<std::unique_ptr<Instance>> instances_;
    mutable std::mutex actionMutex_;
    std::vector<ActionRecord> actions_;
};

}  // namespace kinova::host
