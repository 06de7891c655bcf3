/*
 * Builds an effect instance from its descriptor, keeps its clips in step with the project and the
 * host's edits, and hands pictures to the plug-in. A source set by the host becomes a provider on
 * the clip; fetchImage asks it for the picture at a time, wraps the pixels in a property set and
 * gives that to the image registry, which owns it until release or the instance's end. Fetches
 * from the output clip get the pixels of the render under way instead. Edits to sources and
 * formats raise the clip generation, which tells a kept frame that it is out of date.
 */
#include "host/Instance.h"

#include <algorithm>
#include <cmath>

#include "host/ClipFormats.h"
#include "host/Diagnostics.h"
#include "host/EmulatedGpu.h"
#include "host/FrameTimes.h"
#include "host/Host.h"
#include "host/HostError.h"
#include "host/Image.h"
#include "host/Overlay.h"
#include "host/PixelRects.h"
#include "host/Pixels.h"
#include "host/Plugin.h"
#include "host/PropertyTables.h"
#include "ofxGPURender.h"

namespace kinova::host {

// Copies the descriptor's properties first, then declares what only an instance has on top of
// them. Parameters and clips are recreated one by one, so edits to the instance do not reach the
// descriptor.
Instance::Instance(Plugin& plugin, const Effect& descriptor)
    : Effect(plugin, EffectRole::Instance, descriptor.context()), interfaceThread_(std::this_thread::get_id())
{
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
        // The mapped and unmapped formats start out equal.
        for (const char* key : {kOfxImageEffectPropPixelDepth, kOfxImageClipPropUnmappedPixelDepth})
            c.props().setString(key, depth);
        for (const char* key : {kOfxImageEffectPropComponents, kOfxImageClipPropUnmappedComponents})
            c.props().setString(key, comps);
        // Optional inputs start with this property at 0, the output and required inputs at 1.
        c.props().setInt(kOfxImageClipPropConnected, c.isOutput() || !c.isOptional());
    }
    // Last, because it also writes to the clips created above.
    updateProject();
}

// Registered images point back to this instance as their owner, so those the plug-in never
// released must go before it does.
Instance::~Instance()
{
    overlay_.reset();
    images::releaseAllOf(this);
}

void Instance::markDestroying()
{
    overlay_.reset();  // the interact goes before the effect it draws for
    state_ = State::Destroying;
}

void Instance::updateProject()
{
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
        // A range given through setClipFrameRange survives later project changes.
        if (!c->frameRangeFixed) {
            c->props().setDoubles(kOfxImageEffectPropFrameRange, {p.firstFrame, p.lastFrame});
            c->props().setDoubles(kOfxImageEffectPropUnmappedFrameRange, {p.firstFrame, p.lastFrame});
        }
    }
}

// The origin is floored and the size rounded on its own, so the offset never changes the size.
// With width 1920, pixel aspect 2 and render scale 0.5, sx is 0.25: an offsetX of -3 gives x1 =
// -1, and 480 pixels of width give x2 = 479.
OfxRectI Instance::projectBounds() const
{
    // The project's size and offset are canonical; its pixels are narrower by the pixel aspect,
    // and fewer by the render scale.
    const Project& p = host().project();
    const double sx = renderScale() / pixelAspect(), sy = renderScale();
    const int x1 = static_cast<int>(std::floor(p.offsetX * sx)), y1 = static_cast<int>(std::floor(p.offsetY * sy));
    return {x1, y1, x1 + static_cast<int>(std::lround(p.width * sx)),
            y1 + static_cast<int>(std::lround(p.height * sy))};
}

OfxRectI Instance::pixelsOf(const OfxRectD& r) const
{
    const double sx = renderScale() / pixelAspect(), sy = renderScale();
    return enclosingPixels({r.x1 * sx, r.y1 * sy, r.x2 * sx, r.y2 * sy});
}

// The inverse scaling of pixelsOf, without rounding: at pixel aspect 2 and render scale 0.5, x =
// 480 becomes 1920.
OfxRectD Instance::canonicalOf(const OfxRectI& r) const
{
    const double sx = pixelAspect() / renderScale(), sy = 1 / renderScale();
    return {r.x1 * sx, r.y1 * sy, r.x2 * sx, r.y2 * sy};
}

double Instance::renderScale() const { return host().options().renderScale; }

double Instance::pixelAspect() const
{
    const double par = host().project().pixelAspectRatio;
    // Zero, negative and NaN ratios count as square pixels, which keeps the divisions by it
    // finite.
    return par > 0 ? par : 1;
}

OfxStatus Instance::call(const char* action, PropertySet* in, PropertySet* out)
{
    return plugin().call(action, handle(), in, out, "instance");
}

// ---- clips -------------------------------------------------------------------------------

Clip& Instance::clipNamed(const std::string& name) const
{
    Clip* c = clip(name);
    if (!c)
        throw HostError("unknown clip '" + name + "' of plug-in '" + plugin().identifier() + "'", kOfxStatErrUnknown);
    return *c;
}

void Instance::setSource(const std::string& clipName, ImageBuffer picture)
{
    if (picture.pixels.size() != 4u * picture.width() * picture.height())
        throw HostError("source picture for clip '" + clipName + "' holds the wrong number of floats",
                        kOfxStatErrValue);
    // The provider captures the shared pointer, so every time asked gets the same picture without
    // a copy.
    auto shared = std::make_shared<const ImageBuffer>(std::move(picture));
    setSourceProvider(
        clipName, [shared](double) { return shared; }, true);
}

void Instance::setSourceProvider(const std::string& clipName, Clip::Provider provider, bool still)
{
    Clip& c = clipNamed(clipName);
    if (c.isOutput()) throw HostError("the Output clip takes no source pictures", kOfxStatErrValue);
    c.setProvider(std::move(provider), still);
    inputsChanged();
}

// Besides outdating the kept frame, this makes the next renderFrame negotiate the clip preferences
// again, since the answer may depend on the inputs.
void Instance::inputsChanged()
{
    ++clipGeneration_;
    preferencesDirty_ = true;
}

void Instance::setWorkingDepth(const std::string& depth)
{
    // Checked before anything is stored, so a refused depth changes nothing. An empty one is
    // accepted and leaves the clips' unmapped depths as they were.
    if (!depth.empty() && !componentBytes(depth))
        throw HostError("the host renders no pixel depth " + depth, kOfxStatErrValue);
    workingDepth_ = depth;
    // The output and the clips with a fixed format keep their own depth.
    for (const auto& c : clips())
        if (!c->isOutput() && !c->formatFixed && !depth.empty())
            c->props().setString(kOfxImageClipPropUnmappedPixelDepth, depth);
    inputsChanged();
}

void Instance::setClipFormat(const std::string& clipName, const std::string& depth, const std::string& components)
{
    Clip& c = clipNamed(clipName);
    // Both names are checked before the first write, so a refused call never leaves the clip with
    // half a format.
    if (!componentBytes(depth)) throw HostError("the host renders no pixel depth " + depth, kOfxStatErrValue);
    if (!componentCount(components)) throw HostError("the host renders no components " + components, kOfxStatErrValue);
    for (const char* key : {kOfxImageEffectPropPixelDepth, kOfxImageClipPropUnmappedPixelDepth})
        c.props().setString(key, depth);
    for (const char* key : {kOfxImageEffectPropComponents, kOfxImageClipPropUnmappedComponents})
        c.props().setString(key, components);
    c.formatFixed = true;
    ++clipGeneration_;
}

void Instance::setClipFrameRange(const std::string& clipName, double first, double last)
{
    Clip& c = clipNamed(clipName);
    c.props().setDoubles(kOfxImageEffectPropFrameRange, {first, last});
    c.props().setDoubles(kOfxImageEffectPropUnmappedFrameRange, {first, last});
    c.frameRangeFixed = true;
}

void Instance::setRowPadding(const std::string& clipName, int bytes)
{
    if (bytes < 0) throw HostError("row padding cannot be negative", kOfxStatErrValue);
    clipNamed(clipName).rowPadding = bytes;
    ++clipGeneration_;
}

// Refusals are noted in the diagnostics and returned as kOfxStatFailed, and the handle is written
// only on success. The steps are: find the pixels, narrow the bounds to the region asked for,
// describe them in a property set, register the image.
OfxStatus Instance::fetchImage(Clip& clip, double time, OfxPropertySetHandle* out)
{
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
        // The output pixels belong to one frame only, so a fetch at another time has nothing to
        // return.
        if (!sameTime(time, outputTime_)) {
            diagnostics().note(what + ": the render is at " + ParamValue(outputTime_).toString());
            return kOfxStatFailed;
        }
        pixels = output_;
    } else {
        // A fetch away from the action's time needs the host's temporal access and that of either
        // the effect or the clip. During an action at 10, a fetch at 9 fails if the host option is
        // off, whatever the plug-in declares. Outside actions that carry a time, any time may be
        // asked.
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
        // The provider is the host user's code; its exceptions become a failed fetch here, so they
        // do not travel up through the plug-in.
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
    // Clips absent from these maps are neither checked nor cropped, and the output is never
    // cropped.
    if (request_ && !clip.isOutput()) {
        if (auto f = request_->inputFrames.find(clip.name());
            f != request_->inputFrames.end() && !covers(f->second, time))
            diagnostics().note(what + ": a frame the plug-in did not declare in its frames needed");
        if (auto r = request_->inputRegions.find(clip.name()); r != request_->inputRegions.end()) {
            const OfxRectI inside = intersection(bounds, r->second);
            // A region that misses the picture leaves the full bounds, so the plug-in does not get
            // an image without pixels: a picture spanning 0 to 100 asked for 200 to 300 is
            // delivered whole.
            if (!isEmpty(inside)) bounds = inside;
        }
    }
    // Metal takes both sides: the host option and a plug-in that supports it. Otherwise the data
    // is a plain memory pointer.
    const bool metal = host().options().metal && plugin().supportsMetal();
    if (metal) bounds = pixels->bounds;  // a buffer object starts at its first pixel
    clip.recordFetch(time, bounds);

    auto image = std::make_unique<Image>();
    image->owner = this;
    image->clip = clip.name();
    image->time = time;
    // Shared ownership keeps the data pointer below valid until the image is released, even if the
    // clip or the render lets go of the pixels sooner.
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
        image->metalBuffer = gpu::emulatedBuffer(pixels->data(), pixels->byteCount, &emulatedGpu().device);
        // The buffer is a member of the heap-allocated image, so its address stays the same when
        // the unique_ptr moves into the registry.
        p.setPointer(kOfxImagePropData, &image->metalBuffer);
    } else {
        // For a picture starting at x = 0 and bounds cropped to x = 10, the pointer lies 10 *
        // pixelBytes past the start of row bounds.y1.
        p.setPointer(kOfxImagePropData,
                     pixels->row(bounds.y1) + static_cast<long>(bounds.x1 - pixels->bounds.x1) * pixels->pixelBytes);
    }
    const OfxRectI& b = bounds;
    const OfxRectI& d = pixels->bounds;
    p.setInts(kOfxImagePropBounds, {b.x1, b.y1, b.x2, b.y2});
    // Stays the whole picture even when the bounds above are cropped, so a plug-in can tell that
    // more exists than it was given.
    p.setInts(kOfxImagePropRegionOfDefinition, {d.x1, d.y1, d.x2, d.y2});
    p.setInt(kOfxImagePropRowBytes, pixels->rowBytes);
    p.setString(kOfxImagePropUniqueIdentifier, clip.name() + "@" + ParamValue(time).toString());
    *out = images::add(std::move(image));
    return kOfxStatOK;
}

void Instance::setAbortCallback(std::function<bool()> callback)
{
    std::lock_guard lock(abortMutex_);
    abortCallback_ = std::move(callback);
}

// False without a callback. The callback runs with the mutex held, so calls from several render
// threads are serialised, and it must not call setAbortCallback or abortRequested on the same
// instance, which would deadlock.
bool Instance::abortRequested()
{
    std::lock_guard lock(abortMutex_);
    return abortCallback_ && abortCallback_();
}

// The reference is good until markDestroying or the destructor. If construction throws, overlay_
// stays empty and the next call tries again.
Overlay& Instance::overlay()
{
    if (!overlay_) overlay_ = std::make_unique<Overlay>(*this);
    return *overlay_;
}

// Only looks for either version's entry point in the properties, so asking does not create the
// interact.
bool Instance::hasOverlay() const
{
    return props().getPointer(kOfxImageEffectPluginPropOverlayInteractV2) ||
           props().getPointer(kOfxImageEffectPluginPropOverlayInteractV1);
}

}  // namespace kinova::host
