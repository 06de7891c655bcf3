/*
 * Takes a plug-in through its whole life: check the record, load it, describe it once in general
 * and once per usable context, create and destroy instances, and unload it. The order matters,
 * since instances are built from the context descriptors that loadAndDescribe leaves behind. Calls
 * into the plug-in pass through callEntry, which turns exceptions into a status and logs the
 * outcome. One mutex guards changes to the instance list and another the action log; neither is
 * held while plug-in code runs.
 */
#include "host/Plugin.h"

#include <algorithm>

#include "host/Binary.h"
#include "host/CurrentAction.h"
#include "host/Effect.h"
#include "host/Host.h"
#include "host/HostError.h"
#include "host/Image.h"
#include "host/Instance.h"
#include "host/PropertyTables.h"
#include "host/Status.h"
#include "ofxGPURender.h"
#include "ofxImageEffect.h"

namespace kinova::host {
namespace {

// The contexts the host runs, in the order it prefers them.
const char* const hostContexts[] = {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral};

// Shortens a context name for messages: "OfxImageEffectContextFilter" becomes "Filter". A name
// without the prefix comes back whole.
std::string shortContext(const std::string& context)
{
    const std::string prefix = "OfxImageEffectContext";
    return context.compare(0, prefix.size(), prefix) == 0 ? context.substr(prefix.size()) : context;
}

}  // namespace

Plugin::Plugin(Host& host, Binary& binary, int index, OfxPlugin* plugin)
    : host_(host), binary_(binary), index_(index), ofx_(plugin)
{
    const std::string where = "plug-in " + std::to_string(index) + " of " + binary.location().binary;
    // Tested first because the comparison below builds a string from this pointer, which must not
    // be null.
    if (!plugin->pluginApi) throw HostError(where + " names no API");
    identifier_ = plugin->pluginIdentifier ? plugin->pluginIdentifier : "";
    // The version must match exactly; a newer one is refused like an older one.
    if (std::string(plugin->pluginApi) != kOfxImageEffectPluginApi ||
        plugin->apiVersion != kOfxImageEffectPluginApiVersion)
        throw HostError(where + " ('" + identifier_ + "') is for the API " + plugin->pluginApi + " version " +
                        std::to_string(plugin->apiVersion) + "; this host runs " + kOfxImageEffectPluginApi +
                        " version " + std::to_string(kOfxImageEffectPluginApiVersion));
    if (identifier_.empty()) throw HostError(where + " has no identifier");
    if (!plugin->mainEntry) throw HostError(where + " ('" + identifier_ + "') has no main entry");
    versionMajor_ = plugin->pluginVersionMajor;
    versionMinor_ = plugin->pluginVersionMinor;
}

// Sends the remaining destroy actions and then unload, so the binary must still be mapped when
// this runs. Instances go from the newest to the oldest, and before the descriptors they were
// built from.
Plugin::~Plugin()
{
    while (!instances_.empty()) destroyInstance(*instances_.back());  // no render runs any more
    contextDescriptors_.clear();
    descriptor_.reset();
    if (loaded_) call(kOfxActionUnload, nullptr, nullptr, nullptr, "plug-in");
}

const std::string& Plugin::bundlePath() const { return binary_.location().bundle; }
const std::string& Plugin::binaryPath() const { return binary_.location().binary; }

void Plugin::loadAndDescribe()
{
    // setHost comes before the load action, so that the plug-in has the host's suites at hand when
    // it loads.
    if (ofx_->setHost) ofx_->setHost(host_.ofxHost());
    OfxStatus status = call(kOfxActionLoad, nullptr, nullptr, nullptr, "plug-in");
    if (!succeeded(status)) {
        std::string why = "the load action of plug-in '" + identifier_ + "' failed with " + describeStatus(status);
        if (status == kOfxStatErrMissingHostFeature) why += ": it needs a host feature this host lacks";
        throw HostError(why, status);
    }
    // Set only after a successful load: if the action failed, the destructor sends no unload. A
    // failure further down still leads to one.
    loaded_ = true;

    descriptor_ = std::make_unique<Effect>(*this, EffectRole::Descriptor, "");
    declareEffectDescriptor(descriptor_->props(), bundlePath(), host_.options().gpuRenderProperties);
    // Set by the host before the describe action, so the plug-in can already read its own handle
    // there.
    descriptor_->props().setPointer(kOfxImageEffectPropPluginHandle, ofx_);
    status = call(kOfxActionDescribe, descriptor_->handle(), nullptr, nullptr, "descriptor");
    if (!succeeded(status))
        throw HostError("the describe action of plug-in '" + identifier_ + "' failed with " + describeStatus(status),
                        status);

    const auto declared = descriptor_->props().getStrings(kOfxImageEffectPropSupportedContexts);
    std::string failures;
    // Walks the host's list rather than the plug-in's, so contexts_ follows the host's preference.
    // A plug-in declaring general before filter still gets filter as its default, if describing it
    // succeeds.
    for (const char* context : hostContexts) {
        if (std::find(declared.begin(), declared.end(), context) == declared.end()) continue;
        auto d = std::make_unique<Effect>(*this, EffectRole::ContextDescriptor, context);
        // A context descriptor starts from what the describe action left in the general one; the
        // context is added afterwards, read-only for the plug-in.
        d->props().copyFrom(descriptor_->props());
        d->props().addString(kOfxImageEffectPropContext, 1, {context}, true);
        PropertySet in("describe in context arguments", &host_.diagnostics());
        in.addString(kOfxImageEffectPropContext, 1, {context});
        // Locks the whole argument set against plug-in writes, though the property itself was
        // added as writable.
        in.setPluginReadOnly(true);
        status = call(kOfxImageEffectActionDescribeInContext, d->handle(), &in, nullptr,
                      ("context " + shortContext(context)).c_str());
        // Failures are recorded too, for contextStatus. One failed context does not stop the loop:
        // the plug-in stays usable as long as another one succeeds.
        describeStatus_.emplace_back(context, status);
        if (succeeded(status)) {
            contexts_.push_back(context);
            contextDescriptors_.push_back(std::move(d));
        } else {
            failures += (failures.empty() ? "" : ", ") + shortContext(context) + " " + describeStatus(status);
        }
    }
    // Two different cases end here: contexts were tried and failed, or none of the declared ones
    // is on the host's list. The messages tell them apart.
    if (contexts_.empty()) {
        if (!failures.empty())
            throw HostError("plug-in '" + identifier_ + "' failed to describe itself in context: " + failures);
        std::string list;
        for (const auto& c : declared) list += (list.empty() ? "" : ", ") + shortContext(c);
        throw HostError(
            "plug-in '" + identifier_ +
            "' runs in no context this host runs (filter, general); it declares: " + (list.empty() ? "none" : list));
    }
}

bool Plugin::supports(const std::string& context) const
{
    return std::find(contexts_.begin(), contexts_.end(), context) != contexts_.end();
}

Effect* Plugin::contextDescriptor(const std::string& context) const
{
    for (const auto& d : contextDescriptors_)
        if (d->context() == context) return d.get();
    return nullptr;
}

OfxStatus Plugin::contextStatus(const std::string& context) const
{
    for (const auto& [c, s] : describeStatus_)
        if (c == context) return s;
    // The answer for a context that was never asked for, because the plug-in did not declare it or
    // the host does not run it.
    return kOfxStatErrUnsupported;
}

Panel Plugin::panel(const std::string& context) const
{
    // If nothing was described, an empty name stays empty, finds no descriptor and ends in the
    // error below.
    const std::string c = context.empty() && !contexts_.empty() ? contexts_.front() : context;
    Effect* d = contextDescriptor(c);
    if (!d) throw HostError("plug-in '" + identifier_ + "' has no descriptor for the context " + c);
    return buildPanel(d->params());
}

bool Plugin::supportsMetal() const
{
    // A host without GPU render properties gave the descriptor none to set.
    if (!descriptor_ || !descriptor_->props().has(kOfxImageEffectPropMetalRenderSupported)) return false;
    const std::string v = descriptor_->props().getString(kOfxImageEffectPropMetalRenderSupported);
    return v == "true" || v == "needed";
}

// The instance joins the list before its create action is sent and is taken out again if that
// fails. The returned reference belongs to the plug-in and is valid until destroyInstance.
Instance& Plugin::createInstance(const std::string& context)
{
    if (contexts_.empty()) throw HostError("plug-in '" + identifier_ + "' is not described");
    const std::string c = context.empty() ? contexts_.front() : context;
    Effect* d = contextDescriptor(c);
    if (!d) {
        std::string list;
        for (const auto& k : contexts_) list += (list.empty() ? "" : ", ") + shortContext(k);
        throw HostError("plug-in '" + identifier_ + "' does not run in the context " + shortContext(c) +
                        " (it runs in: " + list + ")");
    }
    // Render copies are made and destroyed on render threads, several at once.
    auto made = std::make_unique<Instance>(*this, *d);
    // The reference stays good after the move and when the vector grows, since both move the
    // pointer and not the instance.
    Instance& instance = *made;
    {
        std::lock_guard lock(instancesMutex_);
        instances_.push_back(std::move(made));
    }
    // Sent without the lock, so several threads can create at once and the plug-in's code cannot
    // block the list.
    const OfxStatus status = call(kOfxActionCreateInstance, instance.handle(), nullptr, nullptr, "instance");
    if (!succeeded(status)) {
        // The standard sends no destroy action after a failed creation.
        images::releaseAllOf(&instance);
        // Searched by address, because other threads may have added or removed instances since the
        // push and a remembered position could be wrong.
        std::lock_guard lock(instancesMutex_);
        instances_.erase(
            std::find_if(instances_.begin(), instances_.end(), [&](const auto& i) { return i.get() == &instance; }));
        throw HostError("the create instance action of plug-in '" + identifier_ + "' failed with " +
                            describeStatus(status),
                        status);
    }
    // Marked before the clip preferences are asked for, as that request is made on an instance
    // whose creation has succeeded.
    instance.markCreated();
    instance.clipPreferences();
    return instance;
}

// Looks the instance up twice. The first look rejects a foreign reference before the plug-in is
// called; the second is needed because the lock is dropped for the action and the list may have
// changed meanwhile.
void Plugin::destroyInstance(Instance& instance)
{
    auto find = [&] {
        return std::find_if(instances_.begin(), instances_.end(), [&](const auto& i) { return i.get() == &instance; });
    };
    {
        std::lock_guard lock(instancesMutex_);
        if (find() == instances_.end())
            throw HostError("destroyInstance: not an instance of plug-in '" + identifier_ + "'");
    }
    instance.markDestroying();
    call(kOfxActionDestroyInstance, instance.handle(), nullptr, nullptr, "instance");
    // Counted after the destroy action, which is the plug-in's last chance to release its images
    // itself.
    if (std::size_t n = images::releaseAllOf(&instance))
        host_.diagnostics().note("plug-in '" + identifier_ + "' never released " + std::to_string(n) + " image(s)");
    // Declared outside the locked block, so the instance's destructor runs at the end of the
    // function, with the mutex free again.
    std::unique_ptr<Instance> gone;
    {
        std::lock_guard lock(instancesMutex_);
        auto it = find();
        gone = std::move(*it);
        instances_.erase(it);
    }
}

OfxStatus Plugin::call(const char* action, const void* handle, PropertySet* in, PropertySet* out, const char* target)
{
    return callEntry(ofx_->mainEntry, action, handle, in, out, target);
}

OfxStatus Plugin::callEntry(OfxPluginEntryPoint* entry, const char* action, const void* handle, PropertySet* in,
                            PropertySet* out, const char* target)
{
    OfxStatus status;
    // Lives until the function returns, so it also covers the handling of an exception.
    const ActionOnThread onThread(action);
    try {
        // An absent property set reaches the plug-in as a null handle.
        status = entry(action, handle, in ? in->handle() : nullptr, out ? out->handle() : nullptr);
    } catch (const std::exception& e) {
        status = kOfxStatErrFatal;
        host_.diagnostics().note(std::string("plug-in '") + identifier_ + "' let an exception out of " + action + ": " +
                                 e.what());
    } catch (...) {
        status = kOfxStatErrFatal;
        host_.diagnostics().note(std::string("plug-in '") + identifier_ + "' let an exception out of " + action);
    }
    // Recorded once the entry has returned, so an action started from inside another one stands
    // before it in the log.
    std::lock_guard lock(actionMutex_);
    // The log stops growing at 100000 records. Later calls still run and return their status, and
    // clearActions makes room again.
    if (actions_.size() < 100000) actions_.push_back({action, target, status, std::this_thread::get_id()});
    return status;
}

std::vector<ActionRecord> Plugin::actions() const
{
    std::lock_guard lock(actionMutex_);
    return actions_;
}

void Plugin::clearActions()
{
    std::lock_guard lock(actionMutex_);
    actions_.clear();
}

}  // namespace kinova::host
