#pragma once
// The host: its description, the suites it hands out, the project and time line, the plug-ins
// it has loaded and the logs of what they did. The main entry of the host API.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/Diagnostics.h"
#include "host/HostOptions.h"
#include "host/Logs.h"
#include "host/PropertySet.h"
#include "host/SharedConversions.h"
#include "ofxCore.h"

namespace kinova::host {

class Binary;
class Plugin;

class Host {
public:
    explicit Host(HostOptions options = {});
    // Destroys every instance and unloads every plug-in, then closes the binaries.
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    const HostOptions& options() const { return options_; }
    PropertySet& description() { return description_; }
    // What plug-ins receive: the description handle and fetchSuite.
    OfxHost* ofxHost() { return &ofxHost_; }
    Diagnostics& diagnostics() { return diagnostics_; }
    // Source pictures converted to clips' formats, shared by the instances.
    SharedConversions& conversions() { return conversions_; }

    // Loads a bundle folder or binary, picks the plug-in (by identifier, the highest version of
    // it, or of the major version "IDENTIFIER@MAJOR" names; without one the first image effect
    // plug-in), calls its load, describe and describe-in-context actions. Throws HostError with a
    // clear message when any step fails.
    Plugin& load(const std::string& path, const std::string& pluginId = "");
    // Every image effect plug-in of the binary, loaded and described. With failures given, a
    // plug-in that fails to load is skipped and its error added there; otherwise it throws.
    std::vector<Plugin*> loadAll(const std::string& path, std::vector<std::string>* failures = nullptr);
    // Plug-in `index` of code linked into this program, loaded and described like one of a binary.
    Plugin& loadLinked(const std::string& name, OfxGetNumberOfPluginsFn getNumber, OfxGetPluginFn getPlugin,
                       OfxSetHostFn setHost = nullptr, int index = 0);
    const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }

    // The project and time line the instances see.
    const Project& project() const { return project_; }
    void setProject(const Project& project);
    double time() const;
    void setTime(double time);
    OfxRangeD timeBounds() const;
    void setTimeBounds(double first, double last);

    std::vector<MessageRecord> messages() const;
    std::vector<SuiteRequest> suiteRequests() const;
    std::vector<ProgressRecord> progress() const;
    void clearLogs();

    // Used by the suites.
    void recordMessage(MessageRecord message);
    void recordSuiteRequest(SuiteRequest request);
    void recordProgress(ProgressRecord record);
    // The host whose description handle this is, or nullptr.
    static Host* fromDescription(OfxPropertySetHandle handle);
    // The most recently created live host, for suite calls that carry no handle.
    static Host* current();

private:
    Binary& openBinary(const std::string& path);
    Plugin& adopt(Binary& binary, int index);

    HostOptions options_;
    Diagnostics diagnostics_;
    SharedConversions conversions_;
    PropertySet description_;
    OfxHost ofxHost_{};
    Project project_;
    double time_ = 0;
    OfxRangeD timeBounds_{0, 71};
    mutable std::mutex logMutex_;
    std::vector<MessageRecord> messages_;
    std::vector<SuiteRequest> suiteRequests_;
    std::vector<ProgressRecord> progress_;
    std::vector<std::unique_ptr<Binary>> binaries_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
};

}  // namespace kinova::host
