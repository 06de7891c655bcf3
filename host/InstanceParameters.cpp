/*
 * Lets a user of the host read and change parameters, tells the plug-in about each change, and
 * logs it. User edits write the value first and then go through raiseChange; plug-in edits are
 * screened by admitPluginEdit and announced by pluginEdited, which joins the same path with
 * another reason. A handler may edit further parameters, so raiseChange can nest, and changeDepth_
 * counts the levels. The change log, the edit blocks and the persistent message share logMutex_,
 * which is not held while the plug-in runs.
 */
#include "host/Instance.h"

#include "host/ActionScope.h"
#include "host/ClipFormats.h"
#include "host/CurrentAction.h"
#include "host/Diagnostics.h"
#include "host/Host.h"
#include "host/HostError.h"
#include "host/Overlay.h"
#include "host/Plugin.h"

namespace kinova::host {
namespace {

// Caps the change log and the edit block log separately. It doubles as the index meaning "not
// logged" in raiseChange.
constexpr std::size_t maximumLog = 100000;

}  // namespace

// ---- parameters as a user of the host -------------------------------------------------------

Param& Instance::param(const std::string& name) const
{
    // Throwing on an unknown name lets the callers below use the reference without a test;
    // hasParam is the way to ask without an exception.
    Param* p = params().find(name);
    if (!p)
        throw HostError("unknown parameter '" + name + "' of plug-in '" + plugin().identifier() + "'",
                        kOfxStatErrUnknown);
    return *p;
}

bool Instance::hasParam(const std::string& name) const { return params().find(name) != nullptr; }

ParamValue Instance::value(const std::string& name) const { return param(name).valueAt(host().time()); }

ParamValue Instance::valueAt(const std::string& name, double time) const { return param(name).valueAt(time); }

int Instance::numKeys(const std::string& name) const { return param(name).numKeys(); }

std::vector<double> Instance::keyTimes(const std::string& name) const { return param(name).keyTimes(); }

OfxStatus Instance::setValue(const std::string& name, const ParamValue& value)
{
    Param& p = param(name);
    const double now = host().time();
    // An animated parameter gets a key at the current time, because a constant would not fit
    // beside its keys; one without keys simply changes its constant.
    if (p.numKeys() > 0)
        p.setKey(now, value);
    else
        p.setConstant(value);
    return raiseChange(kOfxTypeParameter, name, kOfxChangeUserEdited, now);
}

OfxStatus Instance::setKey(const std::string& name, double time, const ParamValue& value)
{
    Param& p = param(name);
    if (!p.animates())
        throw HostError("parameter '" + name + "' does not animate, so it takes no keys", kOfxStatErrUnsupported);
    p.setKey(time, value);
    return raiseChange(kOfxTypeParameter, name, kOfxChangeUserEdited, time);
}

OfxStatus Instance::deleteKey(const std::string& name, double time)
{
    Param& p = param(name);
    if (!p.deleteKey(time))
        throw HostError("parameter '" + name + "' has no key at " + ParamValue(time).toString(), kOfxStatErrBadIndex);
    return raiseChange(kOfxTypeParameter, name, kOfxChangeUserEdited, time);
}

OfxStatus Instance::press(const std::string& name)
{
    Param& p = param(name);
    // A push button is recognised by having no value. Pressing it stores nothing; the change
    // action is its whole effect.
    if (p.kind() != ValueKind::None) throw HostError("parameter '" + name + "' is not a push button", kOfxStatErrValue);
    return raiseChange(kOfxTypeParameter, name, kOfxChangeUserEdited, host().time());
}

OfxStatus Instance::clipChanged(const std::string& name)
{
    clipNamed(name);
    return raiseChange(kOfxTypeClip, name, kOfxChangeUserEdited, host().time());
}

// Logs the change, then runs the begin, changed and end actions. The record goes in first, so
// changes the handler makes in turn are listed after the one that caused them.
OfxStatus Instance::raiseChange(const std::string& type, const std::string& name, const char* reason, double time)
{
    std::size_t index = maximumLog;
    {
        // Released before the plug-in is called, since its handler may open edit blocks or change
        // parameters, and both take this lock.
        std::lock_guard lock(logMutex_);
        if (changes_.size() < maximumLog) {
            ChangeRecord r;
            r.type = type;
            r.name = name;
            r.reason = reason;
            r.time = time;
            // A change belongs to the innermost open block, the last on the stack.
            r.editBlock = openBlocks_.empty() ? "" : editBlocks_[openBlocks_.back()].name;
            // Read before the count goes up: a user's edit has depth 0, and an edit made by its
            // handler has depth 1.
            r.depth = changeDepth_;
            index = changes_.size();
            changes_.push_back(std::move(r));
        }
    }
    if (type == kOfxTypeParameter && listed(props().getStrings(kOfxImageEffectPropClipPreferencesSlaveParam), name))
        preferencesDirty_ = true;
    ++changeDepth_;
    // Passes no render counter, as a change is not a render. The scope lasts to the end of the
    // function and so spans all three calls.
    ActionScope scope(nullptr, actionHasTime_, actionTime_, time);
    PropertySet bracket("instance changed bracket arguments", &diagnostics());
    bracket.addString(kOfxPropChangeReason, 1, {reason});
    bracket.setPluginReadOnly(true);
    PropertySet in("instance changed arguments", &diagnostics());
    in.addString(kOfxPropType, 1, {type});
    in.addString(kOfxPropName, 1, {name});
    in.addString(kOfxPropChangeReason, 1, {reason});
    in.addDouble(kOfxPropTime, 1, {time});
    in.addDouble(kOfxImageEffectPropRenderScale, 2, {renderScale(), renderScale()});
    in.setPluginReadOnly(true);
    call(kOfxActionBeginInstanceChanged, &bracket, nullptr);
    const OfxStatus status = call(kOfxActionInstanceChanged, &in, nullptr);
    // Sent whatever the middle call returned, so each begin the plug-in sees has its end.
    call(kOfxActionEndInstanceChanged, &bracket, nullptr);
    --changeDepth_;
    if (type == kOfxTypeParameter && overlay_) overlay_->parameterChanged(name);
    std::lock_guard lock(logMutex_);
    // The record is reached by index because nested changes may have grown the vector and moved
    // its elements. For a change left out of a full log the index equals maximumLog, and the test
    // fails.
    if (index < changes_.size()) changes_[index].status = status;
    // A plug-in that ignores the action has not failed, so the caller sees OK; the log keeps the
    // status as it was returned.
    return status == kOfxStatReplyDefault ? kOfxStatOK : status;
}

OfxStatus Instance::admitPluginEdit(const Param& param, const char* call)
{
    // Real hosts lock a parameter while a render or an interface action reads it; a write there
    // is refused rather than waited for. The host's own writes (a project's values) never come
    // through here.
    if (const char* action = currentAction(); !allowsParamWrites(action)) {
        diagnostics().warn(std::string(call) + " of '" + param.name() + "' refused in " + action +
                           ": a plug-in writes parameter values only in instance changed and interact actions");
        return kOfxStatErrUnsupported;
    }
    // Under the same conditions pluginEdited raises no action, so such an edit cannot nest and
    // needs no depth check.
    if (state_ != State::Live || inRender() || std::this_thread::get_id() != interfaceThread_) return kOfxStatOK;
    // Stops a handler that edits a parameter, and is called again for that edit, from recursing
    // without end.
    if (changeDepth_ >= maximumChangeDepth) {
        diagnostics().note("plug-in edit of '" + param.name() + "' refused: instance changed would nest deeper than " +
                           std::to_string(maximumChangeDepth) + " levels");
        return kOfxStatFailed;
    }
    return kOfxStatOK;
}

void Instance::pluginEdited(const Param& param, double time)
{
    // Changes made while the instance is being created or destroyed, inside render actions or
    // on worker threads raise no instance-changed action.
    if (state_ != State::Live || inRender() || std::this_thread::get_id() != interfaceThread_) {
        // raiseChange normally informs the overlay; as it is skipped here, the overlay is told
        // directly.
        if (overlay_) overlay_->parameterChanged(param.name());
        return;
    }
    raiseChange(kOfxTypeParameter, param.name(), kOfxChangePluginEdited, time);
}

OfxStatus Instance::beginEditBlock(const char* name)
{
    std::lock_guard lock(logMutex_);
    EditBlockRecord r;
    r.name = name ? name : "";
    // Together with endChange this marks a half-open span of the log: a block opened after 3
    // changes and closed after 5 covers entries 3 and 4.
    r.firstChange = changes_.size();
    r.depth = static_cast<int>(openBlocks_.size());
    if (editBlocks_.size() >= maximumLog) return kOfxStatErrMemory;
    // The size is the index the record is about to get, so this must come before the push into
    // editBlocks_.
    openBlocks_.push_back(editBlocks_.size());
    editBlocks_.push_back(std::move(r));
    return kOfxStatOK;
}

OfxStatus Instance::endEditBlock()
{
    std::lock_guard lock(logMutex_);
    if (openBlocks_.empty()) {
        diagnostics().note("paramEditEnd without an open edit block");
        return kOfxStatFailed;
    }
    EditBlockRecord& r = editBlocks_[openBlocks_.back()];
    r.endChange = changes_.size();
    r.closed = true;
    openBlocks_.pop_back();
    return kOfxStatOK;
}

std::vector<ChangeRecord> Instance::changes() const
{
    std::lock_guard lock(logMutex_);
    return changes_;
}

std::vector<EditBlockRecord> Instance::editBlocks() const
{
    std::lock_guard lock(logMutex_);
    return editBlocks_;
}

int Instance::openEditBlocks() const
{
    std::lock_guard lock(logMutex_);
    return static_cast<int>(openBlocks_.size());
}

void Instance::clearLogs()
{
    std::lock_guard lock(logMutex_);
    changes_.clear();
    // Open blocks stay open; their records move to the front.
    std::vector<EditBlockRecord> open;
    // Only open blocks survive. Their span restarts at 0 because the change log is now empty.
    for (std::size_t i : openBlocks_) {
        EditBlockRecord r = editBlocks_[i];
        r.firstChange = 0;
        open.push_back(r);
    }
    editBlocks_ = std::move(open);
    // The records were copied in stack order, so each block's new index is its place in the stack:
    // 2 and 5 become 0 and 1.
    for (std::size_t i = 0; i < openBlocks_.size(); ++i) openBlocks_[i] = i;
    for (const auto& c : clips()) c->clearFetches();
}

std::string Instance::persistentMessage() const
{
    // Returns a copy made under the lock, so a message set later from another thread cannot alter
    // the text the caller holds.
    std::lock_guard lock(logMutex_);
    return persistentMessage_;
}

void Instance::setPersistentMessage(std::string text)
{
    std::lock_guard lock(logMutex_);
    persistentMessage_ = std::move(text);
}

}  // namespace kinova::host
