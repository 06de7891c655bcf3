/*
 * Renders a frame on a temporary second instance made by the original's plug-in. One call creates
 * the copy, fills it from the original, renders it and destroys it, while a thread-local flag
 * tells code further down that the instance at work is already a copy. A creation that throws
 * HostError becomes a failed outcome instead of an exception.
 */
#include "host/RenderCopy.h"

#include "host/Diagnostics.h"
#include "host/HostError.h"
#include "host/Plugin.h"
#include "ofxImageEffect.h"

namespace kinova::host {

namespace {

// Per thread, so a copy rendering on one thread does not mark renders on another.
thread_local bool tOnCopy = false;

// Gives the copy what a host copies from the instance it renders for.
void mirror(const Instance& original, Instance& copy)
{
    for (const auto& p : original.params().all())
        if (Param* mine = copy.params().find(p->name()); mine && p->isInstance()) mine->copyFrom(*p, 0, nullptr);
    for (const auto& c : original.clips()) {
        Clip* mine = copy.clip(c->name());
        if (!mine) continue;
        mine->props().copyFrom(c->props());
        mine->rowPadding = c->rowPadding;
        mine->formatFixed = c->formatFixed;
        mine->frameRangeFixed = c->frameRangeFixed;
        if (c->hasProvider()) {
            // The lambda keeps a bare pointer to the original's clip, so the original must outlive
            // the copy.
            const Clip* from = c.get();
            mine->setProvider([from](double t) { return from->picture(t); });
        }
    }
    PropertySet& e = copy.props();
    e.setDouble(kOfxImageEffectPropFrameRate, 0);
    e.setDoubles(kOfxImageEffectPropProjectSize, {0, 0});
    e.setDoubles(kOfxImageEffectPropProjectExtent, {0, 0});
    e.setDoubles(kOfxImageEffectPropProjectOffset, {0, 0});
    e.setDouble(kOfxImageEffectInstancePropEffectDuration, 0);
}

}  // namespace

bool renderingOnCopy() { return tOnCopy; }

RenderOutcome renderOnCopy(Instance& original, double time, const RenderRequest& request)
{
    Plugin& plugin = original.plugin();
    Instance* made = nullptr;
    try {
        made = &plugin.createInstance(original.context());
    } catch (const HostError& e) {
        // A render's failure is a status, as the plug-in's own failures are.
        original.diagnostics().note("the render copy at " + ParamValue(time).toString() + " was not made: " + e.what());
        RenderOutcome r;
        // A HostError may carry kOfxStatOK; passed on unchanged, the failed creation would read as
        // a successful render.
        r.status = e.status() == kOfxStatOK ? kOfxStatFailed : e.status();
        r.window = request.window.value_or(request.outputBounds.value_or(original.projectBounds()));
        return r;
    }
    Instance& copy = *made;
    struct Scope {
        Plugin& plugin;
        Instance& copy;
        ~Scope()
        {
            tOnCopy = false;
            plugin.destroyInstance(copy);
        }
    } scope{plugin, copy};
    // The scope guard already exists here, so an exception from mirroring or rendering still
    // destroys the copy.
    mirror(original, copy);
    tOnCopy = true;
    return copy.render(time, request);
}

}  // namespace kinova::host
