/*
 * Loads plug-in binaries, picks plug-ins out of them and answers their requests for suites. A path
 * becomes an open binary, then an index in it, and adopt() turns that pair into a described
 * plug-in, or finds the one made earlier. Live hosts are listed process-wide, because the suite
 * callback gets a property set handle and must find its host from it. Two mutexes are at work: one
 * for that list, and one per host for its logs, time and time bounds.
 */
#include "host/Host.h"

#include <algorithm>

#include "host/Binary.h"
#include "host/HostError.h"
#include "host/Instance.h"
#include "host/PixelBlocks.h"
#include "host/Plugin.h"
#include "host/PropertyTables.h"
#include "host/suites/Suites.h"
#include "ofxImageEffect.h"

namespace kinova::host {
namespace {

std::mutex hostsMutex;
// Allocated once and not freed, so the list is still there when static destructors run.
std::vector<Host*>& liveHosts()
{
    static auto* v = new std::vector<Host*>;
    return *v;
}

// Finds the host, looks the suite up, applies what the options withhold, and logs the outcome. A
// null name yields no suite but is still logged.
const void* fetchSuite(OfxPropertySetHandle hostHandle, const char* name, int version)
{
    Host* host = Host::fromDescription(hostHandle);
    // An unknown handle is answered on behalf of the newest live host.
    if (!host) host = Host::current();
    const void* suite = name ? suites::find(name, version) : nullptr;
    if (host && name) {
        const auto& withheld = host->options().withheldSuites;
        if (std::find(withheld.begin(), withheld.end(), name) != withheld.end()) suite = nullptr;
        // The list above hides a suite in all its versions; this one hides single versions, so
        // withholding version 2 leaves version 1 on offer.
        const auto& versions = host->options().withheldSuiteVersions;
        if (std::find(versions.begin(), versions.end(), std::make_pair(std::string(name), version)) != versions.end())
            suite = nullptr;
    }
    if (host) {
        // Logged after the withholding, so the record shows what the plug-in was really given.
        host->recordSuiteRequest({name ? name : "(null)", version, suite != nullptr});
        if (!suite)
            host->diagnostics().note(std::string("fetchSuite: no suite ") + (name ? name : "(null)") + " version " +
                                     std::to_string(version));
    }
    return suite;
}

// Logs a misbehaving plug-in could grow without end are capped.
constexpr std::size_t maximumLog = 100000;

}  // namespace

Host::Host(HostOptions options) : options_(std::move(options)), description_("host description", &diagnostics_)
{
    declareHostDescription(description_, options_);
    ofxHost_.host = description_.handle();
    ofxHost_.fetchSuite = fetchSuite;
    suites::setThreadCount(options_.threads);
    // Listed last, once the description and callback are set, so other threads do not find a
    // half-built host.
    std::lock_guard lock(hostsMutex);
    liveHosts().push_back(this);
}

Host::~Host()
{
    // Plug-ins first (their instances and unload actions), binaries last.
    while (!plugins_.empty()) plugins_.pop_back();
    binaries_.clear();
    // The pixel memory kept for the next frames goes with the host (images still held return later).
    pixelBlocks::drain();
    // Unlisted after the plug-ins are gone, so that suites they ask for while unloading are still
    // matched to this host. The lock must not be taken earlier: fetchSuite takes the same mutex
    // and would deadlock.
    std::lock_guard lock(hostsMutex);
    auto& v = liveHosts();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

Host* Host::fromDescription(OfxPropertySetHandle handle)
{
    std::lock_guard lock(hostsMutex);
    // The handle is compared, not followed, so a stale one gives nullptr.
    for (Host* h : liveHosts())
        if (h->description_.handle() == handle) return h;
    return nullptr;
}

Host* Host::current()
{
    std::lock_guard lock(hostsMutex);
    return liveHosts().empty() ? nullptr : liveHosts().back();
}

Binary& Host::openBinary(const std::string& path)
{
    const BundleLocation location = locateBundle(path);
    // Compared after the path is resolved, so two paths leading to the same binary share one
    // entry.
    for (const auto& b : binaries_)
        if (b->location().binary == location.binary) return *b;
    auto binary = std::make_unique<Binary>(location);
    // Started before it is listed: if this throws, the binary is dropped and a later call tries
    // again.
    binary->start(&ofxHost_);
    binaries_.push_back(std::move(binary));
    return *binaries_.back();
}

Plugin& Host::loadLinked(const std::string& name, OfxGetNumberOfPluginsFn getNumber, OfxGetPluginFn getPlugin,
                         OfxSetHostFn setHost, int index)
{
    // Makes a new entry at each call, without the search that openBinary does.
    auto binary = std::make_unique<Binary>(name, getNumber, getPlugin, setHost);
    binary->start(&ofxHost_);
    binaries_.push_back(std::move(binary));
    return adopt(*binaries_.back(), index);
}

Plugin& Host::adopt(Binary& binary, int index)
{
    // A second load of the same plug-in returns the first object and does not describe it again.
    for (const auto& p : plugins_)
        if (p->binaryPath() == binary.location().binary && p->index() == index) return *p;
    OfxPlugin* ofx = binary.plugin(index);
    if (!ofx)
        throw HostError("OfxGetPlugin(" + std::to_string(index) + ") of " + binary.location().binary +
                        " returned no plug-in");
    plugins_.push_back(std::make_unique<Plugin>(*this, binary, index, ofx));
    Plugin& plugin = *plugins_.back();
    try {
        plugin.loadAndDescribe();
    } catch (...) {
        // Takes the failed plug-in off the list, so a later call starts afresh instead of finding
        // it half described. This relies on it still being the last entry.
        plugins_.pop_back();
        throw;
    }
    return plugin;
}

// Scans the plug-ins of the binary once, keeping the index of the best match and collecting
// identifiers and versions for the error messages.
Plugin& Host::load(const std::string& path, const std::string& pluginId)
{
    Binary& binary = openBinary(path);
    // "ID@MAJOR" names a major version; otherwise the highest version of the identifier, as a
    // host opening a project takes the largest minor version of the major it saved.
    std::string wanted = pluginId;
    long major = -1;
    // Splits at the last '@', so an identifier may contain one itself: "a@b@2" asks for major 2 of
    // "a@b".
    if (const auto at = pluginId.rfind('@'); at != std::string::npos) {
        const std::string digits = pluginId.substr(at + 1);
        // Nine digits at most, since 999999999 fits in a 32-bit long and stol then cannot
        // overflow.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            throw HostError("bad plug-in '" + pluginId + "': expected IDENTIFIER or IDENTIFIER@MAJOR",
                            kOfxStatErrValue);
        wanted = pluginId.substr(0, at);
        major = std::stol(digits);
    }
    std::string found, versions;
    int best = -1;
    for (int i = 0; i < binary.pluginCount(); ++i) {
        OfxPlugin* ofx = binary.plugin(i);
        if (!ofx) continue;
        const std::string id = ofx->pluginIdentifier ? ofx->pluginIdentifier : "";
        const bool imageEffect = ofx->pluginApi && std::string(ofx->pluginApi) == kOfxImageEffectPluginApi;
        found += (found.empty() ? "" : ", ") + (id.empty() ? std::string("(no identifier)") : id);
        // With no identifier given, the first image effect wins, whatever its version.
        if (pluginId.empty()) {
            if (imageEffect) return adopt(binary, i);
            continue;
        }
        if (id != wanted) continue;
        // Gathered before the major version is tested, so the error can name the versions that
        // were turned down.
        versions += (versions.empty() ? "" : ", ") + std::to_string(ofx->pluginVersionMajor) + "." +
                    std::to_string(ofx->pluginVersionMinor);
        if (major >= 0 && ofx->pluginVersionMajor != static_cast<unsigned>(major)) continue;
        const OfxPlugin* b = best < 0 ? nullptr : binary.plugin(best);
        // Of 1.4, 2.0 and 2.3 a bare identifier picks 2.3, and "@1" picks 1.4. An equal version
        // does not replace the earlier one.
        if (!b || ofx->pluginVersionMajor > b->pluginVersionMajor ||
            (ofx->pluginVersionMajor == b->pluginVersionMajor && ofx->pluginVersionMinor > b->pluginVersionMinor))
            best = i;
    }
    if (best >= 0) return adopt(binary, best);
    // Reached just when a major version was asked for; without one, the first matching identifier
    // would have set best.
    if (!versions.empty())
        throw HostError("no version " + std::to_string(major) + " of plug-in '" + wanted + "' in " +
                        binary.location().binary + " (its versions: " + versions + ")");
    if (!pluginId.empty())
        throw HostError("no plug-in '" + wanted + "' in " + binary.location().binary + " (it holds: " + found + ")");
    // No image effect: adopting the first one reports what it is instead.
    return adopt(binary, 0);
}

std::vector<Plugin*> Host::loadAll(const std::string& path, std::vector<std::string>* failures)
{
    Binary& binary = openBinary(path);
    std::vector<Plugin*> out;
    for (int i = 0; i < binary.pluginCount(); ++i) {
        OfxPlugin* ofx = binary.plugin(i);
        const bool imageEffect = ofx && ofx->pluginApi && std::string(ofx->pluginApi) == kOfxImageEffectPluginApi;
        if (!imageEffect) continue;
        // Without a failure list, the first plug-in that cannot be loaded ends the call by
        // throwing; those adopted before it stay loaded.
        if (!failures) {
            out.push_back(&adopt(binary, i));
            continue;
        }
        try {
            out.push_back(&adopt(binary, i));
        } catch (const HostError& e) {
            // Records the reason and goes on with the next plug-in. Exceptions of other types
            // still leave the loop.
            failures->push_back(e.what());
        }
    }
    if (out.empty() && (!failures || failures->empty())) out.push_back(&adopt(binary, 0));  // throws with the reason
    return out;
}

void Host::setProject(const Project& project)
{
    // Stored before the instances are told, so an update that reads the host's project sees the
    // new one.
    project_ = project;
    for (const auto& p : plugins_)
        for (const auto& i : p->instances()) i->updateProject();
}

double Host::time() const
{
    std::lock_guard lock(logMutex_);
    return time_;
}

void Host::setTime(double time)
{
    std::lock_guard lock(logMutex_);
    time_ = time;
}

OfxRangeD Host::timeBounds() const
{
    std::lock_guard lock(logMutex_);
    return timeBounds_;
}

void Host::setTimeBounds(double first, double last)
{
    std::lock_guard lock(logMutex_);
    // Both ends change under one lock, so a reader does not get the first of one range with the
    // last of another.
    timeBounds_ = {first, last};
}

std::vector<MessageRecord> Host::messages() const
{
    std::lock_guard lock(logMutex_);
    return messages_;
}

std::vector<SuiteRequest> Host::suiteRequests() const
{
    std::lock_guard lock(logMutex_);
    return suiteRequests_;
}

std::vector<ProgressRecord> Host::progress() const
{
    std::lock_guard lock(logMutex_);
    return progress_;
}

void Host::clearLogs()
{
    std::lock_guard lock(logMutex_);
    messages_.clear();
    suiteRequests_.clear();
    progress_.clear();
    // Takes the diagnostics' own mutex inside logMutex_. That order is free of deadlock because
    // Diagnostics calls its listener with its mutex released. Time and bounds are kept.
    diagnostics_.clear();
}

void Host::recordMessage(MessageRecord message)
{
    std::lock_guard lock(logMutex_);
    // Once the log is full, new records are dropped and the earliest stay; the two logs below do
    // the same.
    if (messages_.size() < maximumLog) messages_.push_back(std::move(message));
}

void Host::recordSuiteRequest(SuiteRequest request)
{
    std::lock_guard lock(logMutex_);
    if (suiteRequests_.size() < maximumLog) suiteRequests_.push_back(std::move(request));
}

void Host::recordProgress(ProgressRecord record)
{
    std::lock_guard lock(logMutex_);
    if (progress_.size() < maximumLog) progress_.push_back(std::move(record));
}

}  // namespace kinova::host
