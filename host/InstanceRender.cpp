/*
 * Makes frames of an effect instance at two levels. render sends the render action straight to the
 * plug-in and keeps the output pixels in spareOutput_ between calls. renderFrame first settles
 * clip preferences, region of definition and identity, and calls render only when none of these
 * ends the frame and no kept frame can be repeated. The levels share renders_ and spareOutput_: a
 * still frame is remembered in kept_ by its render number and read back from those pixels while
 * the number still matches. frameMutex_ is taken before renderMutex_, and code that needs both
 * must keep that order.
 */
#include "host/Instance.h"

#include <algorithm>
#include <cmath>

#include "host/ActionScope.h"
#include "host/Diagnostics.h"
#include "host/EmulatedGpu.h"
#include "host/Host.h"
#include "host/HostError.h"
#include "host/Image.h"
#include "host/PixelRects.h"
#include "host/Pixels.h"
#include "host/Plugin.h"
#include "host/RenderCopy.h"
#include "host/Status.h"
#include "host/suites/Suites.h"
#include "ofxGPURender.h"

namespace kinova::host {

// Joins the canonical bounds of the pictures on the connected, non-optional input clips; in the
// filter context the first picture found decides alone. Without any picture the project bounds
// stand in, so the result does not collapse to the zero rectangle.
OfxRectD Instance::sourceRegion(double time) const
{
    OfxRectD r{0, 0, 0, 0};
    bool any = false;
    for (const auto& c : clips()) {
        if (c->isOutput() || c->isOptional() || !c->connected()) continue;
        std::shared_ptr<const ImageBuffer> picture;
        // A clip whose picture throws counts as having none, so one failing input does not stop
        // the others from giving a region.
        try {
            picture = c->picture(time);
        } catch (...) {
        }
        if (!picture) continue;
        const OfxRectD b = canonicalOf(picture->bounds);
        // The first picture replaces the zero rectangle instead of being joined to it, which would
        // stretch the region to the origin. After that, {0, 0, 100, 100} and {50, -20, 200, 80}
        // join to {0, -20, 200, 100}.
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
                                  bool* metalEnabled)
{
    in.addDouble(kOfxPropTime, 1, {time});
    in.addString(kOfxImageEffectPropFieldToRender, 1, {kOfxImageFieldNone});
    in.addInt(kOfxImageEffectPropRenderWindow, 4, {window.x1, window.y1, window.x2, window.y2});
    in.addDouble(kOfxImageEffectPropRenderScale, 2, {renderScale(), renderScale()});
    in.addInt(kOfxImageEffectPropSequentialRenderStatus, 1, {request.sequential ? 1 : 0});
    in.addInt(kOfxImageEffectPropInteractiveRenderStatus, 1, {request.interactive ? 1 : 0});
    in.addInt(kOfxImageEffectPropRenderQualityDraft, 1, {request.draft ? 1 : 0});
    // Metal is offered only when both the host options and the plug-in allow it. The same flag
    // decides the enabled property, the queue pointer and what the caller records in its outcome,
    // so the three agree; metalEnabled may be null.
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

RenderOutcome Instance::render(double time, const RenderRequest& request)
{
    return render(time, request, nullptr, false);
}

// Runs the render action once, with no question to the plug-in about regions or identity.
// keepOutput makes the image a copy, so that the pixels stay in spareOutput_ for a later repeat;
// renderId receives the number that tells whether they are still there.
RenderOutcome Instance::render(double time, const RenderRequest& request, unsigned long* renderId, bool keepOutput)
{
    // Zero stays in place when the render goes to a copy below. Numbers given here start at 1, so
    // renderFrame can read 0 as "the pixels are not in this instance's spareOutput_".
    if (renderId) *renderId = 0;
    // Decided before the lock is taken. The renderingOnCopy test sends a render already running on
    // a copy down the direct path instead of copying again.
    if (host().options().renderOnCopies && !renderingOnCopy()) return renderOnCopy(*this, time, request);
    std::lock_guard renderLock(renderMutex_);  // one render at a time per instance
    Clip* out = clip(kOfxImageEffectOutputClipName);
    if (!out) throw HostError("plug-in '" + plugin().identifier() + "' has no Output clip");
    RenderOutcome outcome;
    const OfxRectI bounds = request.outputBounds.value_or(projectBounds());
    outcome.window = request.window.value_or(bounds);
    // Moving the spare memory out leaves the member null while the plug-in runs, so a use count of
    // 1 below means that nobody but this call holds the pixels.
    std::shared_ptr<PixelData> pixels = std::move(spareOutput_);
    // Bytes of one row without padding: a 1920 pixel wide float RGBA output needs 1920 * 4 * 4 =
    // 30720. The clip's rowPadding is added in the comparison, so a changed padding also forces
    // new memory.
    const int rowBytes = (bounds.x2 - bounds.x1) * componentCount(out->components()) * componentBytes(out->depth());
    if (pixels && pixels.use_count() == 1 && pixels->bounds.x1 == bounds.x1 && pixels->bounds.y1 == bounds.y1 &&
        pixels->bounds.x2 == bounds.x2 && pixels->bounds.y2 == bounds.y2 && pixels->depth == out->depth() &&
        pixels->components == out->components() && pixels->rowBytes == rowBytes + out->rowPadding) {
        // Reused memory still holds the previous frame, so it is painted with the fill to start
        // out like a fresh allocation.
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
        // The output, its time and the request are set on the instance only while the action runs.
        // request_ points at the caller's object, so it must not stay set after this call returns.
        output_ = pixels;
        outputTime_ = time;
        request_ = &request;
        outcome.status = call(kOfxImageEffectActionRender, &in, nullptr);
        request_ = nullptr;
        // Dropping this reference matters for the use count test below: with it still held, the
        // pixels could not be handed over and would be copied each time.
        output_.reset();
    }
    // Images the plug-in did not release are let go before the pixels are handed on, and their
    // number is reported in the outcome as well as in a note.
    outcome.leakedImages = images::releaseAllOf(this);
    if (outcome.leakedImages)
        diagnostics().note("render at " + ParamValue(time).toString() + " left " +
                           std::to_string(outcome.leakedImages) + " image(s) unreleased");
    // Nothing else holds the pixels now: unless they are kept for repeats, a float RGBA output passes to
    // the outcome as it is, and the next render takes other kept memory.
    outcome.image =
        !keepOutput && pixels.use_count() == 1 ? takeImageBuffer(std::move(*pixels)) : toImageBuffer(*pixels);
    if (pixels->storage.empty()) pixels.reset();  // handed over
    // Null when the storage was handed over, in which case the next render allocates. Otherwise
    // these pixels belong to the render numbered next, the pairing renderFrame relies on for
    // repeats.
    spareOutput_ = std::move(pixels);
    ++renders_;
    if (renderId) *renderId = renders_;
    return outcome;
}

// ---- frames as an editing host makes them ---------------------------------------------------

bool Instance::outputIsStill() const
{
    Clip* output = clip(kOfxImageEffectOutputClipName);
    if (!output || output->props().getInt(kOfxImageEffectFrameVarying)) return false;
    for (const auto& c : clips())
        if (!c->isOutput() && c->connected() && !c->isStill()) return false;
    return !params().anyAnimated();
}

// Builds the frame from an input clip's picture without running the render action. A missing clip,
// the output clip, or a connected clip without a picture gives kOfxStatFailed with a note and no
// image; an unconnected clip gives a transparent window.
RenderOutcome Instance::identityFrame(const IdentityAnswer& identity, const OfxRectI& bounds,
                                      const RenderRequest& request)
{
    RenderOutcome r;
    r.origin = FrameOrigin::Identity;
    r.identityClip = identity.clip;
    r.identityTime = identity.time;
    r.window = request.window.value_or(bounds);
    const std::string what =
        "is identity at clip '" + identity.clip + "', time " + ParamValue(identity.time).toString();
    Clip* c = clip(identity.clip);
    if (!c || c->isOutput()) {
        diagnostics().note(what + ": " + (!c ? "no such clip" : "the output"));
        r.status = kOfxStatFailed;
        return r;
    }
    Clip* out = clip(kOfxImageEffectOutputClipName);
    // An unconnected clip's images are transparent black, as hosts give them.
    std::shared_ptr<const ImageBuffer> picture;
    if (c->connected()) {
        try {
            // The picture is taken at the time the plug-in named, which may differ from the time
            // of the frame being made.
            picture = c->picture(identity.time);
        } catch (const std::exception& e) {
            diagnostics().note(what + ": " + e.what());
        }
        if (!picture || picture->empty()) {
            diagnostics().note(what + ": the host has no picture for it");
            r.status = kOfxStatFailed;
            return r;
        }
    }
    // The clip's picture as the plug-in would have read it, copied over the render window and
    // delivered in the output's format; outside its bounds the copy is transparent, outside the
    // window the frame holds the fill. A float RGBA clip reads the picture as it is; another format
    // reads the clip's converted pixels, those its fetches share.
    const bool asItIs = !picture || (componentCount(c->components()) == 4 && componentBytes(c->depth()) == 4);
    const std::shared_ptr<const PixelData> converted = asItIs ? nullptr : c->pixelsOf(picture);
    // The memory starts without defined content, so the row loop below has to write each pixel of
    // the bounds.
    ImageBuffer frame = ImageBuffer::unfilled(bounds);
    const OfxRectI& w = r.window;
    // The part of the window that has both a place in the frame and source pixels. It is empty for
    // an unconnected clip, which turns the whole window transparent.
    const OfxRectI from = picture ? intersection(intersection(w, bounds), picture->bounds) : OfxRectI{0, 0, 0, 0};
    // Limits the window's columns to the frame. Using wx1 as the lower limit of wx2 keeps the span
    // from turning negative: bounds 0 to 100 with a window of 120 to 150 give 100 and 100, an
    // empty span, and the row is all fill.
    const int wx1 = std::clamp(w.x1, bounds.x1, bounds.x2), wx2 = std::clamp(w.x2, wx1, bounds.x2);
    const float zero[4] = {0, 0, 0, 0};
    // A row inside the window is written as adjoining spans. With bounds 0 to 100, window 20 to 80
    // and picture 30 to 60, columns 0 to 20 and 80 to 100 get the fill, 20 to 30 and 60 to 80 get
    // zero, and 30 to 60 get the picture.
    suites::forRows(bounds.y1, bounds.y2, [&](int a, int b) {
        const auto paint = [&](int y, int x1, int x2, const float value[4]) {
            for (float* px = frame.at(x1, y); x1 < x2; ++x1, px += 4) std::copy(value, value + 4, px);
        };
        for (int y = a; y < b; ++y) {
            if (y < w.y1 || y >= w.y2) {
                paint(y, bounds.x1, bounds.x2, request.fill);
                continue;
            }
            paint(y, bounds.x1, wx1, request.fill);
            paint(y, wx2, bounds.x2, request.fill);
            if (isEmpty(from) || y < from.y1 || y >= from.y2) {
                paint(y, wx1, wx2, zero);
                continue;
            }
            paint(y, wx1, from.x1, zero);
            paint(y, from.x2, wx2, zero);
            if (converted) {
                for (int x = from.x1; x < from.x2; ++x) readPixel(*converted, x, y, frame.at(x, y));
            } else {
                const float* src = picture->at(from.x1, y);
                std::copy(src, src + 4 * static_cast<long>(from.x2 - from.x1), frame.at(from.x1, y));
            }
        }
    });
    // Applied to the finished frame, fill included, so the values are those the output clip's
    // depth and components can hold, as after a real render.
    roundToFormat(frame, out->depth(), out->components());
    r.image = std::move(frame);
    r.status = kOfxStatOK;
    return r;
}

// Makes a frame in the order an editing host asks its questions, each of which can end the work
// early: preferences, region of definition, identity, repeat, regions of interest, frames needed,
// render. A failed answer comes back as an outcome with that status and no image; a missing output
// clip throws.
RenderOutcome Instance::renderFrame(double time, const RenderRequest& request)
{
    // Checked first because the empty and identity paths use the output clip without testing it
    // again.
    if (!clip(kOfxImageEffectOutputClipName))
        throw HostError("plug-in '" + plugin().identifier() + "' has no Output clip");
    // Held for the whole frame, since kept_ is both read and replaced below.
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
    // A window of 0 to 100 over a region that covers only 40 to 200 shrinks to 40 to 100. From
    // here on the smaller window is used for the identity question, the repeat test and the
    // render.
    window = intersection(window, pixelsOf(definition.region));
    // Nothing to render is a success: the frame is all fill, and the window is reported with zero
    // width and height at its lower corner.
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
    // Read before the render starts. If a parameter or clip changes while it runs, the kept frame
    // carries the older number and will not match the next time.
    const unsigned long paramGeneration = params().generation(), clipGeneration = clipGeneration_.load();
    auto sameRect = [](const OfxRectI& a, const OfxRectI& b) {
        return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
    };
    // Time is not compared, because a still frame is the same at any time. The fill is, since it
    // shows wherever the window does not reach.
    if (still && kept_.valid && kept_.paramGeneration == paramGeneration && kept_.clipGeneration == clipGeneration &&
        sameRect(kept_.bounds, bounds) && sameRect(kept_.window, window) &&
        std::equal(std::begin(kept_.fill), std::end(kept_.fill), std::begin(request.fill))) {
        RenderOutcome r = kept_.outcome;
        r.origin = FrameOrigin::Repeated;
        r.leakedImages = 0;
        // The kept frame was rendered on a copy, so its pixels were saved in kept_.image rather
        // than in spareOutput_.
        if (kept_.render == 0) {
            r.image = kept_.image;
            return r;
        }
        // The frame is read again from the output pixels it was rendered into, unless a render since
        // (one called directly) has painted over them.
        std::lock_guard renderLock(renderMutex_);
        // If the kept render was number 5 and a direct render has since made renders_ 6, the
        // memory holds another picture and the frame is rendered anew. The lock ends with this
        // block, before render takes the same mutex.
        if (spareOutput_ && renders_ == kept_.render) {
            r.image = toImageBuffer(*spareOutput_);
            return r;
        }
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
        // A region is passed on only if the effect and the clip both support tiles; regions named
        // for unknown clips are dropped.
        if (tiles && c && c->props().getInt(kOfxImageEffectPropSupportsTiles))
            planned.inputRegions[name] = pixelsOf(region);
    }
    planned.inputFrames = needed.ranges;
    unsigned long renderId = 0;
    RenderOutcome r = render(time, planned, &renderId, still);
    // Only a plain kOfxStatOK is kept. Whatever was kept before is dropped in either case, so a
    // failed or varying frame cannot leave an older one to be repeated.
    kept_.valid = still && r.status == kOfxStatOK;
    kept_.outcome = RenderOutcome{};
    kept_.image = ImageBuffer{};
    if (kept_.valid) {
        kept_.paramGeneration = paramGeneration;
        kept_.clipGeneration = clipGeneration;
        kept_.bounds = bounds;
        kept_.window = window;
        std::copy(std::begin(request.fill), std::end(request.fill), std::begin(kept_.fill));
        // Everything but the pixels, which are not copied.
        ImageBuffer image = std::move(r.image);
        // The image has been moved out of r for the moment, so this copy takes only the small
        // fields.
        kept_.outcome = r;
        r.image = std::move(image);
        kept_.render = renderId;
        // Only a render on a copy needs its image stored here; a direct one can be read again from
        // spareOutput_.
        if (renderId == 0) kept_.image = r.image;
    }
    return r;
}

}  // namespace kinova::host
