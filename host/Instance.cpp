#include "host/Instance.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "host/CurrentAction.h"
#include "host/Diagnostics.h"
#include "host/EmulatedGpu.h"
#include "host/Host.h"
#include "host/HostError.h"
#include "host/Image.h"
#include "host/Overlay.h"
#include "host/Pixels.h"
#include "host/Plugin.h"
#include "host/PropertyTables.h"
#include "host/RenderCopy.h"
#include "host/Status.h"
#include "ofxGPURender.h"

namespace kinova::host {
namespace {

constexpr double timeTolerance = 1e-9;
constexpr std::size_t maximumLog = 100000;

bool sameTime(double a, double b) { return std::fabs(a - b) <= timeTolerance; }

OfxRectI intersection(const OfxRectI& a, const OfxRectI& b) {
    return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

bool isEmpty(const OfxRectI& r) { return r.x2 <= r.x1 || r.y2 <= r.y1; }

// The pixels a canonical rectangle touches; a plug-in's infinite or huge answer is held to
// coordinates an int keeps.
OfxRectI enclosingPixels(const OfxRectD& r) {
    constexpr double limit = 1e9;
    auto held = [&](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -limit, limit); };
    return {static_cast<int>(std::floor(held(r.x1))), static_cast<int>(std::floor(held(r.y1))),
            static_cast<int>(std::ceil(held(r.x2))), static_cast<int>(std::ceil(held(r.y2)))};
}

bool covers(const std::vector<OfxRangeD>& ranges, double time) {
    for (const auto& r : ranges)
        if (time >= r.min - timeTolerance && time <= r.max + timeTolerance) return true;
    return false;
}

// The deepest depth of the effect's supported list, float first; float when it names none.
std::string preferredDepth(const PropertySet& effect) {
    const auto depths = effect.getStrings(kOfxImageEffectPropSupportedPixelDepths);
    for (const char* d : {kOfxBitDepthFloat, kOfxBitDepthShort, kOfxBitDepthByte})
        if (std::find(depths.begin(), depths.end(), d) != depths.end()) return d;
    return kOfxBitDepthFloat;
}

std::string preferredComponents(const PropertySet& clip) {
    const auto comps = clip.getStrings(kOfxImageEffectPropSupportedComponents);
    for (const char* c : {kOfxImageComponentRGBA, kOfxImageComponentRGB, kOfxImageComponentAlpha})
        if (std::find(comps.begin(), comps.end(), c) != comps.end()) return c;
    return kOfxImageComponentRGBA;
}

bool listed(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// "byte" for kOfxBitDepthByte, "RGBA" for kOfxImageComponentRGBA: the words a person reads.
std::string shortName(const std::string& name) {
    const std::string depth = "OfxBitDepth", components = "OfxImageComponent";
    if (name.rfind(depth, 0) == 0 && name.size() > depth.size()) {
        std::string s = name.substr(depth.size());
        s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
        return s;
    }
    if (name.rfind(components, 0) == 0) return name.substr(components.size());
    return name;
}

std::string shortList(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& v : list) out += (out.empty() ? "" : ", ") + shortName(v);
    return out.empty() ? "none" : out;
}

// Why the host cannot give a clip the format the plug-in's preferences ask, or "".
std::string formatRefusal(const Clip& clip, const ClipPreference& p, const std::vector<std::string>& depths) {
    const std::string who = "clip '" + clip.name() + "'";
    if (!componentCount(p.components) || !componentBytes(p.depth))
        return "clip preferences ask " + p.depth + " " + p.components + " for " + who +
               ", which the host does not render";
    const auto comps = clip.props().getStrings(kOfxImageEffectPropSupportedComponents);
    if (!comps.empty() && !listed(comps, p.components))
        return who + " would get " + shortName(p.components) +
               " images, components the plug-in does not support for it (it supports " + shortList(comps) + ")";
    if (!depths.empty() && !listed(depths, p.depth))
        return who + " would get " + shortName(p.depth) +
               " images, a depth the plug-in does not support (it supports " + shortList(depths) + ")";
    return "";
}

// Marks an action under way on the instance for its duration: a render action (no change
// notifications) with a time (source fetches at other times need temporal access).
class ActionScope {
public:
    ActionScope(std::atomic<int>* renderDepth, std::atomic<bool>& hasTime, std::atomic<double>& time, double t)
        : renderDepth_(renderDepth),
          hasTime_(hasTime),
          time_(time),
          savedHas_(hasTime.load()),
          savedTime_(time.load()) {
        if (renderDepth_) ++*renderDepth_;
        hasTime_ = true;
        time_ = t;
    }
    ~ActionScope() {
        if (renderDepth_) --*renderDepth_;
        hasTime_ = savedHas_;
        time_ = savedTime_;
    }
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

private:
    std::atomic<int>* renderDepth_;
    std::atomic<bool>& hasTime_;
    std::atomic<double>& time_;
    bool savedHas_;
    double savedTime_;
};

}  // namespace

Instance::Instance(Plugin& plugin, const Effect& descriptor)
    : Effect(plugin, EffectRole::Instance, descriptor.context()), interfaceThread_(std::this_thread::get_id()) {
    props().copyFrom(descriptor.props());
    props().setRole("effect instance of '" + plugin.identifier() + "' in " + descriptor.context());
    declareEffectInstance(props(), descriptor.context());
    params().props().copyFrom(descriptor.params().props());
    params().props().setRole("parameter set of an instance");
    for (const auto& p : descriptor.params().all()) params().addInstanceOf(*p);
    const std::string depth = preferredDepth(props());
    for (const auto& d : descriptor.clips()) {
        Clip& c = addClip(d->name());
        c.props().copyFrom(d->props());
        c.props().setRole("clip instance '" + d->name() + "'");
        declareClipInstance(c.props());
        const std::string comps = preferredComponents(c.props());
        for (const char* key : {kOfxImageEffectPropPixelDepth, kOfxImageClipPropUnmappedPixelDepth})
            c.props().setString(key, depth);
        for (const char* key : {kOfxImageEffectPropComponents, kOfxImageClipPropUnmappedComponents})
            c.props().setString(key, comps);
        c.props().setInt(kOfxImageClipPropConnected, c.isOutput() || !c.isOptional());
    }
    updateProject();
}

Instance::~Instance() {
    overlay_.reset();
    images::releaseAllOf(this);
}

void Instance::markDestroying() {
    overlay_.reset();  // the interact goes before the effect it draws for
    state_ = State::Destroying;
}

void Instance::updateProject() {
    const Project& p = host().project();
    props().setDoubles(kOfxImageEffectPropProjectSize, {p.width, p.height});
    props().setDoubles(kOfxImageEffectPropProjectOffset, {p.offsetX, p.offsetY});
    props().setDoubles(kOfxImageEffectPropProjectExtent, {p.extentX, p.extentY});
    props().setDouble(kOfxImageEffectPropProjectPixelAspectRatio, p.pixelAspectRatio);
    props().setDouble(kOfxImageEffectInstancePropEffectDuration, p.duration);
    props().setDouble(kOfxImageEffectPropFrameRate, p.frameRate);
    ++clipGeneration_;
    for (const auto& c : clips()) {
        // The footage's pixels are the project's.
        c->props().setDouble(kOfxImagePropPixelAspectRatio, pixelAspect());
        c->props().setDouble(kOfxImageEffectPropFrameRate, p.frameRate);
        c->props().setDouble(kOfxImageEffectPropUnmappedFrameRate, p.frameRate);
        if (!c->frameRangeFixed) {
            c->props().setDoubles(kOfxImageEffectPropFrameRange, {p.firstFrame, p.lastFrame});
            c->props().setDoubles(kOfxImageEffectPropUnmappedFrameRange, {p.firstFrame, p.lastFrame});
        }
    }
}

OfxRectI Instance::projectBounds() const {
    // The project's size and offset are canonical; its pixels are narrower by the pixel aspect,
    // and fewer by the render scale.
    const Project& p = host().project();
    const double sx = renderScale() / pixelAspect(), sy = renderScale();
    const int x1 = static_cast<int>(std::floor(p.offsetX * sx)), y1 = static_cast<int>(std::floor(p.offsetY * sy));
    return {x1, y1, x1 + static_cast<int>(std::lround(p.width * sx)), y1 + static_cast<int>(std::lround(p.height * sy))};
}

OfxRectI Instance::pixelsOf(const OfxRectD& r) const {
    const double sx = renderScale() / pixelAspect(), sy = renderScale();
    return enclosingPixels({r.x1 * sx, r.y1 * sy, r.x2 * sx, r.y2 * sy});
}

OfxRectD Instance::canonicalOf(const OfxRectI& r) const {
    const double sx = pixelAspect() / renderScale(), sy = 1 / renderScale();
    return {r.x1 * sx, r.y1 * sy, r.x2 * sx, r.y2 * sy};
}

double Instance::renderScale() const { return host().options().renderScale; }

double Instance::pixelAspect() const {
    const double par = host().project().pixelAspectRatio;
    return par > 0 ? par : 1;
}

OfxStatus Instance::call(const char* action, PropertySet* in, PropertySet* out) {
    return plugin().call(action, handle(), in, out, "instance");
}

// ---- parameters as a user of the host -------------------------------------------------------

Param& Instance::param(const std::string& name) const {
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

OfxStatus Instance::setValue(const std::string& name, const ParamValue& value) {
    Param& p = param(name);
    const double now = host().time();
    if (p.numKeys() > 0)
        p.setKey(now, value);
    else
        p.setConstant(value);
    return raiseChange(kOfxTypeParameter, name, kOfxChangeUserEdited, now);
}

OfxStatus Instance::setKey(const std::string& name, double time, const ParamValue& value) {
    Param& p = param(name);
    if (!p.animates())
        throw HostError("parameter '" + name + "' does not animate, so it takes no keys", kOfxStatErrUnsupported);
    p.setKey(time, value);
    return raiseChange(kOfxTypeParameter, name, kOfxChangeUserEdited, time);
}

OfxStatus Instance::deleteKey(const std::string& name, double time) {
    Param& p = param(name);
    if (!p.deleteKey(time))
        throw HostError("parameter '" + name + "' has no key at " + ParamValue(time).toString(), kOfxStatErrBadIndex);
    return raiseChange(kOfxTypeParameter, name, kOfxChangeUserEdited, time);
}

OfxStatus Instance::press(const std::string& name) {
    Param& p = param(name);
    if (p.kind() != ValueKind::None) throw HostError("parameter '" + name + "' is not a push button", kOfxStatErrValue);
    return raiseChange(kOfxTypeParameter, name, kOfxChangeUserEdited, host().time());
}

OfxStatus Instance::clipChanged(const std::string& name) {
    clipNamed(name);
    return raiseChange(kOfxTypeClip, name, kOfxChangeUserEdited, host().time());
}

OfxStatus Instance::raiseChange(const std::string& type, const std::string& name, const char* reason, double time) {
    std::size_t index = maximumLog;
    {
        std::lock_guard lock(logMutex_);
        if (changes_.size() < maximumLog) {
            ChangeRecord r;
            r.type = type;
            r.name = name;
            r.reason = reason;
            r.time = time;
            r.editBlock = openBlocks_.empty() ? "" : editBlocks_[openBlocks_.back()].name;
            r.depth = changeDepth_;
            index = changes_.size();
            changes_.push_back(std::move(r));
        }
    }
    if (type == kOfxTypeParameter && listed(props().getStrings(kOfxImageEffectPropClipPreferencesSlaveParam), name))
        preferencesDirty_ = true;
    ++changeDepth_;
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
    call(kOfxActionEndInstanceChanged, &bracket, nullptr);
    --changeDepth_;
    if (type == kOfxTypeParameter && overlay_) overlay_->parameterChanged(name);
    std::lock_guard lock(logMutex_);
    if (index < changes_.size()) changes_[index].status = status;
    return status == kOfxStatReplyDefault ? kOfxStatOK : status;
}

OfxStatus Instance::admitPluginEdit(const Param& param, const char* call) {
    // Real hosts lock a parameter while a render or an interface action reads it; a write there
    // is refused rather than waited for. The host's own writes (a project's values) never come
    // through here.
    if (const char* action = currentAction(); !allowsParamWrites(action)) {
        diagnostics().warn(std::string(call) + " of '" + param.name() + "' refused in " + action +
                           ": a plug-in writes parameter values only in instance changed and interact actions");
        return kOfxStatErrUnsupported;
    }
    if (state_ != State::Live || inRender() || std::this_thread::get_id() != interfaceThread_) return kOfxStatOK;
    if (changeDepth_ >= maximumChangeDepth) {
        diagnostics().note("plug-in edit of '" + param.name() + "' refused: instance changed would nest deeper than " +
                           std::to_string(maximumChangeDepth) + " levels");
        return kOfxStatFailed;
    }
    return kOfxStatOK;
}

void Instance::pluginEdited(const Param& param, double time) {
    // Changes made while the instance is being created or destroyed, inside render actions or
    // on worker threads raise no instance-changed action.
    if (state_ != State::Live || inRender() || std::this_thread::get_id() != interfaceThread_) {
        if (overlay_) overlay_->parameterChanged(param.name());
        return;
    }
    raiseChange(kOfxTypeParameter, param.name(), kOfxChangePluginEdited, time);
}

OfxStatus Instance::beginEditBlock(const char* name) {
    std::lock_guard lock(logMutex_);
    EditBlockRecord r;
    r.name = name ? name : "";
    r.firstChange = changes_.size();
    r.depth = static_cast<int>(openBlocks_.size());
    if (editBlocks_.size() >= maximumLog) return kOfxStatErrMemory;
    openBlocks_.push_back(editBlocks_.size());
    editBlocks_.push_back(std::move(r));
    return kOfxStatOK;
}

OfxStatus Instance::endEditBlock() {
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

std::vector<ChangeRecord> Instance::changes() const {
    std::lock_guard lock(logMutex_);
    return changes_;
}

std::vector<EditBlockRecord> Instance::editBlocks() const {
    std::lock_guard lock(logMutex_);
    return editBlocks_;
}

int Instance::openEditBlocks() const {
    std::lock_guard lock(logMutex_);
    return static_cast<int>(openBlocks_.size());
}

void Instance::clearLogs() {
    std::lock_guard lock(logMutex_);
    changes_.clear();
    // Open blocks stay open; their records move to the front.
    std::vector<EditBlockRecord> open;
    for (std::size_t i : openBlocks_) {
        EditBlockRecord r = editBlocks_[i];
        r.firstChange = 0;
        open.push_back(r);
    }
    editBlocks_ = std::move(open);
    for (std::size_t i = 0; i < openBlocks_.size(); ++i) openBlocks_[i] = i;
    for (const auto& c : clips()) c->clearFetches();
}

std::string Instance::persistentMessage() const {
    std::lock_guard lock(logMutex_);
    return persistentMessage_;
}

void Instance::setPersistentMessage(std::string text) {
    std::lock_guard lock(logMutex_);
    persistentMessage_ = std::move(text);
}

// ---- clips -------------------------------------------------------------------------------

Clip& Instance::clipNamed(const std::string& name) const {
    Clip* c = clip(name);
    if (!c)
        throw HostError("unknown clip '" + name + "' of plug-in '" + plugin().identifier() + "'", kOfxStatErrUnknown);
    return *c;
}

void Instance::setSource(const std::string& clipName, ImageBuffer picture) {
    if (picture.pixels.size() != 4u * picture.width() * picture.height())
        throw HostError("source picture for clip '" + clipName + "' holds the wrong number of floats",
                        kOfxStatErrValue);
    auto shared = std::make_shared<const ImageBuffer>(std::move(picture));
    setSourceProvider(clipName, [shared](double) { return shared; }, true);
}

void Instance::setSourceProvider(const std::string& clipName, Clip::Provider provider, bool still) {
    Clip& c = clipNamed(clipName);
    if (c.isOutput()) throw HostError("the Output clip takes no source pictures", kOfxStatErrValue);
    c.setProvider(std::move(provider), still);
    inputsChanged();
}

void Instance::inputsChanged() {
    ++clipGeneration_;
    preferencesDirty_ = true;
}

void Instance::setWorkingDepth(const std::string& depth) {
    if (!depth.empty() && !componentBytes(depth))
        throw HostError("the host renders no pixel depth " + depth, kOfxStatErrValue);
    workingDepth_ = depth;
    for (const auto& c : clips())
        if (!c->isOutput() && !c->formatFixed && !depth.empty())
            c->props().setString(kOfxImageClipPropUnmappedPixelDepth, depth);
    inputsChanged();
}

void Instance::setClipFormat(const std::string& clipName, const std::string& depth, const std::string& components) {
    Clip& c = clipNamed(clipName);
    if (!componentBytes(depth)) throw HostError("the host renders no pixel depth " + depth, kOfxStatErrValue);
    if (!componentCount(components)) throw HostError("the host renders no components " + components, kOfxStatErrValue);
    for (const char* key : {kOfxImageEffectPropPixelDepth, kOfxImageClipPropUnmappedPixelDepth})
        c.props().setString(key, depth);
    for (const char* key : {kOfxImageEffectPropComponents, kOfxImageClipPropUnmappedComponents})
        c.props().setString(key, components);
    c.formatFixed = true;
    ++clipGeneration_;
}

void Instance::setClipFrameRange(const std::string& clipName, double first, double last) {
    Clip& c = clipNamed(clipName);
    c.props().setDoubles(kOfxImageEffectPropFrameRange, {first, last});
    c.props().setDoubles(kOfxImageEffectPropUnmappedFrameRange, {first, last});
    c.frameRangeFixed = true;
}

void Instance::setRowPadding(const std::string& clipName, int bytes) {
    if (bytes < 0) throw HostError("row padding cannot be negative", kOfxStatErrValue);
    clipNamed(clipName).rowPadding = bytes;
    ++clipGeneration_;
}

OfxStatus Instance::fetchImage(Clip& clip, double time, OfxPropertySetHandle* out) {
    const std::string what = "clipGetImage('" + clip.name() + "', " + ParamValue(time).toString() + ")";
    if (!clip.connected()) {
        diagnostics().note(what + ": the clip is not connected");
        return kOfxStatFailed;
    }
    std::shared_ptr<PixelData> pixels;
    if (clip.isOutput()) {
        if (!output_) {
            diagnostics().note(what + ": no render is under way");
            return kOfxStatFailed;
        }
        if (!sameTime(time, outputTime_)) {
            diagnostics().note(what + ": the render is at " + ParamValue(outputTime_).toString());
            return kOfxStatFailed;
        }
        pixels = output_;
    } else {
        if (actionHasTime_ && !sameTime(time, actionTime_)) {
            const bool hostTemporal = host().options().temporalClipAccess;
            const bool effectTemporal = props().getInt(kOfxImageEffectPropTemporalClipAccess) != 0;
            if (!hostTemporal || !(effectTemporal || clip.declaresTemporalAccess())) {
                diagnostics().note(what + " during an action at " + ParamValue(actionTime_.load()).toString() +
                                   ": no temporal clip access");
                return kOfxStatFailed;
            }
        }
        std::shared_ptr<const ImageBuffer> picture;
        try {
            picture = clip.picture(time);
        } catch (const std::exception& e) {
            diagnostics().note(what + ": " + e.what());
            return kOfxStatFailed;
        }
        if (!picture || picture->empty()) {
            diagnostics().note(what + ": the host has no picture for it");
            return kOfxStatFailed;
        }
        pixels = clip.pixelsOf(picture);
    }
    // Images cover the region of interest the plug-in asked, within the picture, as hosts give
    // them; a fetch at a frame it did not declare needed is delivered (hosts render such frames
    // on demand) with a note.
    OfxRectI bounds = pixels->bounds;
    if (request_ && !clip.isOutput()) {
        if (auto f = request_->inputFrames.find(clip.name());
            f != request_->inputFrames.end() && !covers(f->second, time))
            diagnostics().note(what + ": a frame the plug-in did not declare in its frames needed");
        if (auto r = request_->inputRegions.find(clip.name()); r != request_->inputRegions.end()) {
            const OfxRectI inside = intersection(bounds, r->second);
            if (!isEmpty(inside)) bounds = inside;
        }
    }
    const bool metal = host().options().metal && plugin().supportsMetal();
    if (metal) bounds = pixels->bounds;  // a buffer object starts at its first pixel
    clip.recordFetch(time, bounds);

    auto image = std::make_unique<Image>();
    image->owner = this;
    image->clip = clip.name();
    image->time = time;
    image->pixels = pixels;
    image->props = std::make_unique<PropertySet>("image of clip '" + clip.name() + "'", &diagnostics());
    PropertySet& p = *image->props;
    declareImage(p);
    p.setString(kOfxImageEffectPropPixelDepth, pixels->depth);
    p.setString(kOfxImageEffectPropComponents, pixels->components);
    p.setString(kOfxImageEffectPropPreMultiplication, clip.props().getString(kOfxImageEffectPropPreMultiplication));
    p.setDouble(kOfxImagePropPixelAspectRatio, clip.props().getDouble(kOfxImagePropPixelAspectRatio));
    p.setDoubles(kOfxImageEffectPropRenderScale, {renderScale(), renderScale()});
    // Through Metal the image data is a buffer object: the emulated one wraps the same pixels.
    // Otherwise the data is the first pixel of the bounds, the rows keeping the picture's stride.
    if (metal) {
        image->metalBuffer = gpu::emulatedBuffer(pixels->data(), pixels->bytes.size(), &emulatedGpu().device);
        p.setPointer(kOfxImagePropData, &image->metalBuffer);
    } else {
        p.setPointer(kOfxImagePropData,
                     pixels->row(bounds.y1) + static_cast<long>(bounds.x1 - pixels->bounds.x1) * pixels->pixelBytes);
    }
    const OfxRectI& b = bounds;
    const OfxRectI& d = pixels->bounds;
    p.setInts(kOfxImagePropBounds, {b.x1, b.y1, b.x2, b.y2});
    p.setInts(kOfxImagePropRegionOfDefinition, {d.x1, d.y1, d.x2, d.y2});
    p.setInt(kOfxImagePropRowBytes, pixels->rowBytes);
    p.setString(kOfxImagePropUniqueIdentifier, clip.name() + "@" + ParamValue(time).toString());
    *out = images::add(std::move(image));
    return kOfxStatOK;
}

OfxRectD Instance::sourceRegion(double time) const {
    OfxRectD r{0, 0, 0, 0};
    bool any = false;
    for (const auto& c : clips()) {
        if (c->isOutput() || c->isOptional() || !c->connected()) continue;
        std::shared_ptr<const ImageBuffer> picture;
        try {
            picture = c->picture(time);
        } catch (...) {
        }
        if (!picture) continue;
        const OfxRectD b = canonicalOf(picture->bounds);
        if (!any)
            r = b;
        else
            r = {std::min(r.x1, b.x1), std::min(r.y1, b.y1), std::max(r.x2, b.x2), std::max(r.y2, b.y2)};
        any = true;
        if (context() == kOfxImageEffectContextFilter) break;  // the Source alone
    }
    if (!any) r = canonicalOf(projectBounds());
    return r;
}

// ---- render actions ------------------------------------------------------------------------

void Instance::addRenderArguments(PropertySet& in, double time, OfxRectI window, const RenderRequest& request,
                                  bool* metalEnabled) {
    in.addDouble(kOfxPropTime, 1, {time});
    in.addString(kOfxImageEffectPropFieldToRender, 1, {kOfxImageFieldNone});
    in.addInt(kOfxImageEffectPropRenderWindow, 4, {window.x1, window.y1, window.x2, window.y2});
    in.addDouble(kOfxImageEffectPropRenderScale, 2, {renderScale(), renderScale()});
    in.addInt(kOfxImageEffectPropSequentialRenderStatus, 1, {request.sequential ? 1 : 0});
    in.addInt(kOfxImageEffectPropInteractiveRenderStatus, 1, {request.interactive ? 1 : 0});
    in.addInt(kOfxImageEffectPropRenderQualityDraft, 1, {request.draft ? 1 : 0});
    const bool metal = host().options().metal && plugin().supportsMetal();
    if (metalEnabled) *metalEnabled = metal;
    in.addInt(kOfxImageEffectPropOpenGLEnabled, 1, {0});
    in.addInt(kOfxImageEffectPropCudaEnabled, 1, {0});
    in.addPointer(kOfxImageEffectPropCudaStream, 1, {nullptr});
    in.addInt(kOfxImageEffectPropMetalEnabled, 1, {metal ? 1 : 0});
    in.addPointer(kOfxImageEffectPropMetalCommandQueue, 1, {metal ? &emulatedGpu().queue : nullptr});
    in.addInt(kOfxImageEffectPropOpenCLEnabled, 1, {0});
    in.addPointer(kOfxImageEffectPropOpenCLCommandQueue, 1, {nullptr});
    in.addString(kOfxImageEffectPropNoSpatialAwareness, 1, {"false"});
    in.setPluginReadOnly(true);
}

RenderOutcome Instance::render(double time, const RenderRequest& request) {
    if (host().options().renderOnCopies && !renderingOnCopy()) return renderOnCopy(*this, time, request);
    std::lock_guard renderLock(renderMutex_);  // one render at a time per instance
    Clip* out = clip(kOfxImageEffectOutputClipName);
    if (!out) throw HostError("plug-in '" + plugin().identifier() + "' has no Output clip");
    RenderOutcome outcome;
    const OfxRectI bounds = request.outputBounds.value_or(projectBounds());
    outcome.window = request.window.value_or(bounds);
    std::shared_ptr<PixelData> pixels = std::move(spareOutput_);
    const int rowBytes = (bounds.x2 - bounds.x1) * componentCount(out->components()) * componentBytes(out->depth());
    if (pixels && pixels.use_count() == 1 && pixels->bounds.x1 == bounds.x1 && pixels->bounds.y1 == bounds.y1 &&
        pixels->bounds.x2 == bounds.x2 && pixels->bounds.y2 == bounds.y2 && pixels->depth == out->depth() &&
        pixels->components == out->components() && pixels->rowBytes == rowBytes + out->rowPadding) {
        fillPixels(*pixels, request.fill);
    } else {
        pixels.reset();
        pixels = std::make_shared<PixelData>(
            blankPixels(bounds, out->depth(), out->components(), out->rowPadding, request.fill));
    }
    PropertySet in("render arguments", &diagnostics());
    addRenderArguments(in, time, outcome.window, request, &outcome.metalEnabled);
    {
        ActionScope scope(&renderDepth_, actionHasTime_, actionTime_, time);
        output_ = pixels;
        outputTime_ = time;
        request_ = &request;
        outcome.status = call(kOfxImageEffectActionRender, &in, nullptr);
        request_ = nullptr;
        output_.reset();
    }
    outcome.leakedImages = images::releaseAllOf(this);
    if (outcome.leakedImages)
        diagnostics().note("render at " + ParamValue(time).toString() + " left " +
                           std::to_string(outcome.leakedImages) + " image(s) unreleased");
    outcome.image = toImageBuffer(*pixels);
    spareOutput_ = std::move(pixels);
    return outcome;
}

IdentityAnswer Instance::isIdentity(double time, std::optional<OfxRectI> window) {
    const OfxRectI w = window.value_or(projectBounds());
    PropertySet in("is identity arguments", &diagnostics());
    in.addDouble(kOfxPropTime, 1, {time});
    in.addString(kOfxImageEffectPropFieldToRender, 1, {kOfxImageFieldNone});
    in.addInt(kOfxImageEffectPropRenderWindow, 4, {w.x1, w.y1, w.x2, w.y2});
    in.addDouble(kOfxImageEffectPropRenderScale, 2, {renderScale(), renderScale()});
    in.setPluginReadOnly(true);
    PropertySet out("is identity results", &diagnostics());
    out.addString(kOfxPropName, 1, {""});
    out.addDouble(kOfxPropTime, 1, {time});
    IdentityAnswer a;
    {
        ActionScope scope(&renderDepth_, actionHasTime_, actionTime_, time);
        a.status = call(kOfxImageEffectActionIsIdentity, &in, &out);
    }
    a.identity = a.status == kOfxStatOK;
    a.clip = out.getString(kOfxPropName);
    a.time = out.getDouble(kOfxPropTime);
    if (a.identity && !clip(a.clip)) diagnostics().note("is identity named the unknown clip '" + a.clip + "'");
    return a;
}

FramesNeededAnswer Instance::framesNeeded(double time) {
    FramesNeededAnswer a;
    PropertySet out("frames needed results", &diagnostics());
    for (const auto& c : clips()) {
        if (c->isOutput()) continue;
        a.ranges[c->name()] = {{time, time}};
        out.addDouble(("OfxImageClipPropFrameRange_" + c->name()).c_str(), 0, {time, time});
    }
    // Only effects with temporal access are asked; the others read the frame they render.
    const bool temporal = host().options().temporalClipAccess && props().getInt(kOfxImageEffectPropTemporalClipAccess);
    if (!temporal) return a;
    PropertySet in("frames needed arguments", &diagnostics());
    in.addDouble(kOfxPropTime, 1, {time});
    in.setPluginReadOnly(true);
    {
        ActionScope scope(&renderDepth_, actionHasTime_, actionTime_, time);
        a.status = call(kOfxImageEffectActionGetFramesNeeded, &in, &out);
    }
    if (a.status != kOfxStatOK) return a;
    for (auto& [name, ranges] : a.ranges) {
        const auto v = out.getDoubles("OfxImageClipPropFrameRange_" + name);
        if (v.size() % 2) diagnostics().note("frames needed for clip '" + name + "' holds an odd number of values");
        ranges.clear();
        for (std::size_t i = 0; i + 1 < v.size(); i += 2) ranges.push_back({v[i], v[i + 1]});
    }
    return a;
}

RegionAnswer Instance::regionOfDefinition(double time) {
    PropertySet in("region of definition arguments", &diagnostics());
    in.addDouble(kOfxPropTime, 1, {time});
    in.addDouble(kOfxImageEffectPropRenderScale, 2, {renderScale(), renderScale()});
    in.setPluginReadOnly(true);
    PropertySet out("region of definition results", &diagnostics());
    const OfxRectD fallback = sourceRegion(time);
    out.addDouble(kOfxImageEffectPropRegionOfDefinition, 4, {fallback.x1, fallback.y1, fallback.x2, fallback.y2});
    RegionAnswer a;
    {
        ActionScope scope(&renderDepth_, actionHasTime_, actionTime_, time);
        a.status = call(kOfxImageEffectActionGetRegionOfDefinition, &in, &out);
    }
    a.region = fallback;
    if (a.status == kOfxStatOK) {
        const auto v = out.getDoubles(kOfxImageEffectPropRegionOfDefinition);
        a.region = {v[0], v[1], v[2], v[3]};
    }
    return a;
}

RegionsOfInterestAnswer Instance::regionsOfInterest(double time, OfxRectD window) {
    PropertySet in("regions of interest arguments", &diagnostics());
    in.addDouble(kOfxPropTime, 1, {time});
    in.addDouble(kOfxImageEffectPropRenderScale, 2, {renderScale(), renderScale()});
    in.addDouble(kOfxImageEffectPropRegionOfInterest, 4, {window.x1, window.y1, window.x2, window.y2});
    in.setPluginReadOnly(true);
    PropertySet out("regions of interest results", &diagnostics());
    RegionsOfInterestAnswer a;
    for (const auto& c : clips()) {
        if (c->isOutput()) continue;
        a.regions[c->name()] = window;
        out.addDouble(("OfxImageClipPropRoI_" + c->name()).c_str(), 4, {window.x1, window.y1, window.x2, window.y2});
    }
    {
        ActionScope scope(&renderDepth_, actionHasTime_, actionTime_, time);
        a.status = call(kOfxImageEffectActionGetRegionsOfInterest, &in, &out);
    }
    if (a.status == kOfxStatOK)
        for (auto& [name, r] : a.regions) {
            const auto v = out.getDoubles("OfxImageClipPropRoI_" + name);
            r = {v[0], v[1], v[2], v[3]};
        }
    return a;
}

TimeDomainAnswer Instance::timeDomain() {
    TimeDomainAnswer a;
    bool any = false;
    for (const auto& c : clips()) {
        if (c->isOutput() || !c->connected()) continue;
        const OfxRangeD r = c->frameRange();
        a.range = any ? OfxRangeD{std::min(a.range.min, r.min), std::max(a.range.max, r.max)} : r;
        any = true;
    }
    if (!any) a.range = {host().project().firstFrame, host().project().lastFrame};
    // The standard asks only effects in the general context.
    if (context() != kOfxImageEffectContextGeneral) return a;
    PropertySet out("time domain results", &diagnostics());
    out.addDouble(kOfxImageEffectPropFrameRange, 2, {a.range.min, a.range.max});
    a.status = call(kOfxImageEffectActionGetTimeDomain, nullptr, &out);
    if (a.status == kOfxStatOK) {
        const auto v = out.getDoubles(kOfxImageEffectPropFrameRange);
        a.range = {v[0], v[1]};
    }
    return a;
}

ClipPreferencesAnswer Instance::clipPreferences() {
    // The host proposes its working depth for every clip (the deepest the plug-in supports when
    // it has none), the footage's components where the clip takes them, and lets the plug-in
    // change what it needs.
    const std::string depth = workingDepth_.empty() ? preferredDepth(props()) : workingDepth_;
    PropertySet out("clip preferences results", &diagnostics());
    for (const auto& c : clips()) {
        std::string comps = c->components();
        if (!c->formatFixed) {
            const std::string footage = c->props().getString(kOfxImageClipPropUnmappedComponents);
            const auto supported = c->props().getStrings(kOfxImageEffectPropSupportedComponents);
            comps = !c->isOutput() && (supported.empty() || listed(supported, footage)) ? footage
                                                                                      : preferredComponents(c->props());
        }
        out.addString(("OfxImageClipPropComponents_" + c->name()).c_str(), 1, {comps});
        out.addString(("OfxImageClipPropDepth_" + c->name()).c_str(), 1, {c->formatFixed ? c->depth() : depth});
        out.addDouble(("OfxImageClipPropPAR_" + c->name()).c_str(), 1,
                      {c->props().getDouble(kOfxImagePropPixelAspectRatio)});
    }
    Clip* output = clip(kOfxImageEffectOutputClipName);
    out.addDouble(kOfxImageEffectPropFrameRate, 1, {host().project().frameRate});
    out.addString(kOfxImageClipPropFieldOrder, 1, {kOfxImageFieldNone});
    out.addString(kOfxImageEffectPropPreMultiplication, 1,
                  {output ? output->props().getString(kOfxImageEffectPropPreMultiplication) : kOfxImagePreMultiplied});
    out.addInt(kOfxImageClipPropContinuousSamples, 1, {0});
    out.addInt(kOfxImageEffectFrameVarying, 1, {0});
    ClipPreferencesAnswer a;
    a.status = call(kOfxImageEffectActionGetClipPreferences, nullptr, &out);
    for (const auto& c : clips())
        a.clips[c->name()] = {out.getString("OfxImageClipPropComponents_" + c->name()),
                              out.getString("OfxImageClipPropDepth_" + c->name()),
                              out.getDouble("OfxImageClipPropPAR_" + c->name())};
    a.frameRate = out.getDouble(kOfxImageEffectPropFrameRate);
    a.premultiplication = out.getString(kOfxImageEffectPropPreMultiplication);
    a.fieldOrder = out.getString(kOfxImageClipPropFieldOrder);
    a.continuousSamples = out.getInt(kOfxImageClipPropContinuousSamples) != 0;
    a.frameVarying = out.getInt(kOfxImageEffectFrameVarying) != 0;

    // Refuse the whole answer when any part of it is something the plug-in did not declare.
    const auto depths = props().getStrings(kOfxImageEffectPropSupportedPixelDepths);
    const bool mixedDepths = props().getInt(kOfxImageEffectPropSupportsMultipleClipDepths) != 0;
    if (!succeeded(a.status)) a.refusal = "the clip preferences action failed with " + describeStatus(a.status);
    for (const auto& c : clips()) {
        if (!a.refusal.empty()) break;
        if (c->formatFixed) continue;
        a.refusal = formatRefusal(*c, a.clips[c->name()], depths);
    }
    if (a.refusal.empty() && !mixedDepths)
        for (const auto& [name, p] : a.clips)
            if (p.depth != a.clips.begin()->second.depth) {
                a.refusal = "clip '" + a.clips.begin()->first + "' would get " + shortName(a.clips.begin()->second.depth) +
                            " images and clip '" + name + "' " + shortName(p.depth) +
                            " images, but the plug-in does not support multiple clip depths";
                break;
            }
    if (a.refusal.empty() && a.premultiplication != kOfxImageOpaque && a.premultiplication != kOfxImagePreMultiplied &&
        a.premultiplication != kOfxImageUnPreMultiplied)
        a.refusal =
            "clip preferences ask the premultiplication '" + a.premultiplication + "', which is none of the standard's";
    if (!a.refusal.empty()) {
        diagnostics().note("clip preferences refused: " + a.refusal);
        std::lock_guard lock(negotiatedMutex_);
        negotiated_ = a;
        return a;
    }
    for (const auto& c : clips()) {
        if (c->formatFixed) continue;
        c->props().setString(kOfxImageEffectPropComponents, a.clips[c->name()].components);
        c->props().setString(kOfxImageEffectPropPixelDepth, a.clips[c->name()].depth);
    }
    if (output) {
        output->props().setString(kOfxImageEffectPropPreMultiplication, a.premultiplication);
        output->props().setInt(kOfxImageEffectFrameVarying, a.frameVarying ? 1 : 0);
        output->props().setInt(kOfxImageClipPropContinuousSamples, a.continuousSamples ? 1 : 0);
    }
    {
        std::lock_guard lock(negotiatedMutex_);
        negotiated_ = a;
    }
    preferencesDirty_ = false;
    ++clipGeneration_;
    return a;
}

ClipPreferencesAnswer Instance::negotiated() const {
    std::lock_guard lock(negotiatedMutex_);
    return negotiated_;
}

// ---- frames as an editing host makes them ---------------------------------------------------

bool Instance::outputIsStill() const {
    Clip* output = clip(kOfxImageEffectOutputClipName);
    if (!output || output->props().getInt(kOfxImageEffectFrameVarying)) return false;
    for (const auto& c : clips())
        if (!c->isOutput() && c->connected() && !c->isStill()) return false;
    return !params().anyAnimated();
}

RenderOutcome Instance::identityFrame(const IdentityAnswer& identity, const OfxRectI& bounds,
                                      const RenderRequest& request) {
    RenderOutcome r;
    r.origin = FrameOrigin::Identity;
    r.identityClip = identity.clip;
    r.identityTime = identity.time;
    r.window = request.window.value_or(bounds);
    const std::string what = "is identity at clip '" + identity.clip + "', time " + ParamValue(identity.time).toString();
    Clip* c = clip(identity.clip);
    if (!c || c->isOutput()) {
        diagnostics().note(what + ": " + (!c ? "no such clip" : "the output"));
        r.status = kOfxStatFailed;
        return r;
    }
    Clip* out = clip(kOfxImageEffectOutputClipName);
    if (!c->connected()) {
        // An unconnected clip's images are transparent black, as hosts give them.
        ImageBuffer frame(bounds, request.fill[0], request.fill[1], request.fill[2], request.fill[3]);
        const OfxRectI& w = r.window;
        for (int y = std::max(w.y1, bounds.y1); y < std::min(w.y2, bounds.y2); ++y)
            for (int x = std::max(w.x1, bounds.x1); x < std::min(w.x2, bounds.x2); ++x)
                std::fill(frame.at(x, y), frame.at(x, y) + 4, 0.0f);
        r.image = toImageBuffer(toPixels(frame, out->depth(), out->components(), 0));
        r.status = kOfxStatOK;
        return r;
    }
    std::shared_ptr<const ImageBuffer> picture;
    try {
        picture = c->picture(identity.time);
    } catch (const std::exception& e) {
        diagnostics().note(what + ": " + e.what());
    }
    if (!picture || picture->empty()) {
        diagnostics().note(what + ": the host has no picture for it");
        r.status = kOfxStatFailed;
        return r;
    }
    // The clip's picture as the plug-in would have read it, copied over the render window and
    // delivered in the output's format; outside its bounds the copy is transparent.
    const ImageBuffer seen = toImageBuffer(toPixels(*picture, c->depth(), c->components(), 0));
    ImageBuffer frame(bounds, request.fill[0], request.fill[1], request.fill[2], request.fill[3]);
    const OfxRectI& w = r.window;
    for (int y = std::max(w.y1, bounds.y1); y < std::min(w.y2, bounds.y2); ++y)
        for (int x = std::max(w.x1, bounds.x1); x < std::min(w.x2, bounds.x2); ++x) {
            float* px = frame.at(x, y);
            const float* from = seen.contains(x, y) ? seen.at(x, y) : nullptr;
            for (int k = 0; k < 4; ++k) px[k] = from ? from[k] : 0.0f;
        }
    r.image = toImageBuffer(toPixels(frame, out->depth(), out->components(), 0));
    r.status = kOfxStatOK;
    return r;
}

RenderOutcome Instance::renderFrame(double time, const RenderRequest& request) {
    if (!clip(kOfxImageEffectOutputClipName))
        throw HostError("plug-in '" + plugin().identifier() + "' has no Output clip");
    std::lock_guard frameLock(frameMutex_);
    const OfxRectI bounds = request.outputBounds.value_or(projectBounds());
    OfxRectI window = request.window.value_or(bounds);
    auto failed = [&](OfxStatus status) {
        RenderOutcome r;
        r.status = status;
        r.window = window;
        return r;
    };
    if (preferencesDirty_) {
        const ClipPreferencesAnswer a = clipPreferences();
        if (!a.refusal.empty()) return failed(kOfxStatErrImageFormat);
    }
    // The output is defined over its region of definition only: the window is clipped to it,
    // and a window outside it has nothing to render.
    const RegionAnswer definition = regionOfDefinition(time);
    if (!succeeded(definition.status)) return failed(definition.status);
    window = intersection(window, pixelsOf(definition.region));
    if (isEmpty(window)) {
        RenderOutcome r;
        r.status = kOfxStatOK;
        r.origin = FrameOrigin::Empty;
        r.window = {window.x1, window.y1, window.x1, window.y1};
        Clip* out = clip(kOfxImageEffectOutputClipName);
        r.image = toImageBuffer(blankPixels(bounds, out->depth(), out->components(), 0, request.fill));
        return r;
    }
    const IdentityAnswer identity = isIdentity(time, window);
    RenderRequest planned = request;
    planned.window = window;
    if (identity.identity) return identityFrame(identity, bounds, planned);
    if (!succeeded(identity.status)) return failed(identity.status);
    // A host may render a frame once and repeat it while nothing it depends on varies.
    const bool still = outputIsStill();
    const unsigned long paramGeneration = params().generation(), clipGeneration = clipGeneration_.load();
    auto sameRect = [](const OfxRectI& a, const OfxRectI& b) {
        return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
    };
    if (still && kept_.valid && kept_.paramGeneration == paramGeneration && kept_.clipGeneration == clipGeneration &&
        sameRect(kept_.bounds, bounds) && sameRect(kept_.window, window) &&
        std::equal(std::begin(kept_.fill), std::end(kept_.fill), std::begin(request.fill))) {
        RenderOutcome r = kept_.outcome;
        r.origin = FrameOrigin::Repeated;
        r.leakedImages = 0;
        return r;
    }
    // What the render will read: the regions of interest (kept to for effects that take tiles;
    // the others get whole pictures, as the standard asks) and the frames needed.
    const RegionsOfInterestAnswer interest = regionsOfInterest(time, canonicalOf(window));
    if (!succeeded(interest.status)) return failed(interest.status);
    const FramesNeededAnswer needed = framesNeeded(time);
    if (!succeeded(needed.status)) return failed(needed.status);
    const bool tiles = props().getInt(kOfxImageEffectPropSupportsTiles) != 0;
    for (const auto& [name, region] : interest.regions) {
        const Clip* c = clip(name);
        if (tiles && c && c->props().getInt(kOfxImageEffectPropSupportsTiles))
            planned.inputRegions[name] = pixelsOf(region);
    }
    planned.inputFrames = needed.ranges;
    RenderOutcome r = render(time, planned);
    kept_.valid = still && r.status == kOfxStatOK;
    if (kept_.valid) {
        kept_.paramGeneration = paramGeneration;
        kept_.clipGeneration = clipGeneration;
        kept_.bounds = bounds;
        kept_.window = window;
        std::copy(std::begin(request.fill), std::end(request.fill), std::begin(kept_.fill));
        kept_.outcome = r;
    } else {
        kept_.outcome = RenderOutcome{};
    }
    return r;
}

namespace {
void addSequenceArguments(PropertySet& in, double first, double last, double step, bool interactive, double scale) {
    in.addDouble(kOfxImageEffectPropFrameRange, 2, {first, last});
    in.addDouble(kOfxImageEffectPropFrameStep, 1, {step});
    in.addInt(kOfxPropIsInteractive, 1, {interactive ? 1 : 0});
    in.addDouble(kOfxImageEffectPropRenderScale, 2, {scale, scale});
    in.addInt(kOfxImageEffectPropSequentialRenderStatus, 1, {1});
    in.addInt(kOfxImageEffectPropInteractiveRenderStatus, 1, {interactive ? 1 : 0});
    in.addInt(kOfxImageEffectPropRenderQualityDraft, 1, {0});
    in.addInt(kOfxImageEffectPropOpenGLEnabled, 1, {0});
    in.addInt(kOfxImageEffectPropCudaEnabled, 1, {0});
    in.addPointer(kOfxImageEffectPropCudaStream, 1, {nullptr});
    in.addInt(kOfxImageEffectPropMetalEnabled, 1, {0});
    in.addPointer(kOfxImageEffectPropMetalCommandQueue, 1, {nullptr});
    in.addInt(kOfxImageEffectPropOpenCLEnabled, 1, {0});
    in.addPointer(kOfxImageEffectPropOpenCLCommandQueue, 1, {nullptr});
    // This host always renders with the effect's spatial effects.
    in.addString(kOfxImageEffectPropNoSpatialAwareness, 1, {"false"});
    in.setPluginReadOnly(true);
}
}  // namespace

OfxStatus Instance::beginSequenceRender(double first, double last, double step, bool interactive) {
    PropertySet in("begin sequence render arguments", &diagnostics());
    addSequenceArguments(in, first, last, step, interactive, renderScale());
    ++renderDepth_;
    const OfxStatus s = call(kOfxImageEffectActionBeginSequenceRender, &in, nullptr);
    --renderDepth_;
    return s;
}

OfxStatus Instance::endSequenceRender(double first, double last, double step, bool interactive) {
    PropertySet in("end sequence render arguments", &diagnostics());
    addSequenceArguments(in, first, last, step, interactive, renderScale());
    ++renderDepth_;
    const OfxStatus s = call(kOfxImageEffectActionEndSequenceRender, &in, nullptr);
    --renderDepth_;
    return s;
}

OfxStatus Instance::beginEdit() { return call(kOfxActionBeginInstanceEdit, nullptr, nullptr); }
OfxStatus Instance::endEdit() { return call(kOfxActionEndInstanceEdit, nullptr, nullptr); }
OfxStatus Instance::syncPrivateData() { return call(kOfxActionSyncPrivateData, nullptr, nullptr); }
OfxStatus Instance::purgeCaches() { return call(kOfxActionPurgeCaches, nullptr, nullptr); }

void Instance::setAbortCallback(std::function<bool()> callback) {
    std::lock_guard lock(abortMutex_);
    abortCallback_ = std::move(callback);
}

bool Instance::abortRequested() {
    std::lock_guard lock(abortMutex_);
    return abortCallback_ && abortCallback_();
}

Overlay& Instance::overlay() {
    if (!overlay_) overlay_ = std::make_unique<Overlay>(*this);
    return *overlay_;
}

bool Instance::hasOverlay() const {
    return props().getPointer(kOfxImageEffectPluginPropOverlayInteractV2) ||
           props().getPointer(kOfxImageEffectPluginPropOverlayInteractV1);
}

}  // namespace kinova::host
