/*
 * Drives a plug-in's overlay interact the way a viewer would. Construction picks the entry point,
 * registers two handles, and runs describe on the descriptor and create on the instance; the
 * destructor undoes this. Draw, pen, key and focus events each build an argument set, close it to
 * plug-in writes and send it through call to the instance handle. All but key events also refresh
 * the viewer properties on the interact itself, so the plug-in finds the same values in both
 * places. Changes of slaved parameters are counted as redraws owed.
 */
#include "host/Overlay.h"

#include <algorithm>

#include "host/Handles.h"
#include "host/HostError.h"
#include "host/Instance.h"
#include "host/Plugin.h"
#include "host/PropertyTables.h"
#include "host/Status.h"
#include "ofxImageEffect.h"

namespace kinova::host {

Overlay::Overlay(Instance& instance)
    : instance_(instance),
      descriptorProps_("overlay interact descriptor", &instance.diagnostics()),
      props_("overlay interact instance", &instance.diagnostics())
{
    void* v2 = instance.props().getPointer(kOfxImageEffectPluginPropOverlayInteractV2);
    void* v1 = instance.props().getPointer(kOfxImageEffectPluginPropOverlayInteractV1);
    // The V2 entry wins when both are registered, and version_ follows the same choice. The throw
    // for a missing entry comes before any handle is registered, so there is nothing to undo.
    entry_ = reinterpret_cast<OfxPluginEntryPoint*>(v2 ? v2 : v1);
    version_ = v2 ? 2 : 1;
    if (!entry_) throw HostError("plug-in '" + instance.plugin().identifier() + "' has no overlay interact");
    declareInteractDescriptor(descriptorProps_);
    props_.copyFrom(descriptorProps_);
    declareInteractInstance(props_);
    props_.setPointer(kOfxPropEffectInstance, instance.handle());
    // Both handles are registered before the first action, so that fromHandle can resolve them
    // when the plug-in calls back during describe or create.
    handles::add(&descriptorObject_, HandleKind::Interact);
    handles::add(&instanceObject_, HandleKind::Interact);

    OfxStatus status =
        instance.plugin().callEntry(entry_, kOfxActionDescribe, &descriptorObject_, nullptr, nullptr, "interact");
    // Create runs only after a successful describe, and the status of whichever ran last decides
    // below.
    if (succeeded(status))
        status = instance.plugin().callEntry(entry_, kOfxActionCreateInstance, &instanceObject_, nullptr, nullptr,
                                             "interact");
    // The destructor does not run for an object whose constructor throws, so the handles are
    // removed here; otherwise the registry would keep addresses of a dead object. No destroy
    // action is sent, as no instance was created.
    if (!succeeded(status)) {
        handles::remove(&descriptorObject_, HandleKind::Interact);
        handles::remove(&instanceObject_, HandleKind::Interact);
        throw HostError("the overlay interact of plug-in '" + instance.plugin().identifier() +
                            "' failed to start with " + describeStatus(status),
                        status);
    }
    created_ = true;
}

Overlay::~Overlay()
{
    // Destroy is sent while the handles are still registered, since the plug-in may use its
    // interact handle during the action.
    if (created_)
        instance_.plugin().callEntry(entry_, kOfxActionDestroyInstance, &instanceObject_, nullptr, nullptr, "interact");
    handles::remove(&descriptorObject_, HandleKind::Interact);
    handles::remove(&instanceObject_, HandleKind::Interact);
}

// The handle is the address of a member, so it is valid only while this Overlay lives, and an
// Overlay must stay where it was built.
OfxInteractHandle Overlay::handle() const
{
    return reinterpret_cast<OfxInteractHandle>(const_cast<InteractObject*>(&instanceObject_));
}

// Gives null pointers for a handle that is not found as an interact. The descriptor and instance
// handles lead to the same overlay but to different property sets.
Overlay::Target Overlay::fromHandle(const void* handle)
{
    auto* object = handles::get<InteractObject>(handle, HandleKind::Interact);
    if (!object) return {};
    return {object->overlay, object->props};
}

OfxStatus Overlay::call(const char* action, PropertySet* in)
{
    return instance_.plugin().callEntry(entry_, action, &instanceObject_, in, nullptr, "interact");
}

// Writes the viewer state twice: into the action's arguments and onto the interact's own
// properties, where it stays until the next draw, pen or focus event.
void Overlay::addViewer(PropertySet& in, const ViewerState& view)
{
    in.addPointer(kOfxPropEffectInstance, 1, {instance_.handle()});
    in.addInt(kOfxInteractPropViewportSize, 2, {view.viewport.x, view.viewport.y});
    in.addDouble(kOfxInteractPropPixelScale, 2, {view.pixelScale.x, view.pixelScale.y});
    in.addDouble(kOfxInteractPropBackgroundColour, 3, {view.background.r, view.background.g, view.background.b});
    in.addDouble(kOfxPropTime, 1, {view.time});
    in.addDouble(kOfxImageEffectPropRenderScale, 2, {instance_.renderScale(), instance_.renderScale()});
    props_.setDoubles(kOfxInteractPropPixelScale, {view.pixelScale.x, view.pixelScale.y});
    props_.setInts(kOfxInteractPropViewportSize, {view.viewport.x, view.viewport.y});
    props_.setDoubles(kOfxInteractPropBackgroundColour, {view.background.r, view.background.g, view.background.b});
}

// The recording is local, so its draw context is good only during the action. The commands are
// taken after the call whatever the status, so a failing draw still shows what it drew.
DrawResult Overlay::draw(const ViewerState& view)
{
    DrawRecording recording;
    PropertySet in("overlay draw arguments", &instance_.diagnostics());
    addViewer(in, view);
    in.addPointer(kOfxInteractPropDrawContext, 1, {recording.handle()});
    in.setPluginReadOnly(true);
    DrawResult result;
    result.status = call(kOfxInteractActionDraw, &in);
    result.commands = recording.take();
    return result;
}

OfxStatus Overlay::pen(const char* action, const ViewerState& view, OfxPointD position, double pressure)
{
    PropertySet in("overlay pen arguments", &instance_.diagnostics());
    addViewer(in, view);
    in.addDouble(kOfxInteractPropPenPosition, 2, {position.x, position.y});
    // A zero scale is treated as 1 to avoid dividing by zero; the plug-in still receives the scale
    // as the viewer gave it.
    const double sx = view.pixelScale.x != 0 ? view.pixelScale.x : 1,
                 sy = view.pixelScale.y != 0 ? view.pixelScale.y : 1;
    // Canonical units become screen pixels, with y counted from the opposite edge. At scale 0.5 in
    // a 1920 by 1080 viewport, position (300, 100) gives 600 and 1080 - 200 = 880. The casts cut
    // fractions toward zero.
    in.addInt(kOfxInteractPropPenViewportPosition, 2,
              {static_cast<int>(position.x / sx), view.viewport.y - static_cast<int>(position.y / sy)});
    in.addDouble(kOfxInteractPropPenPressure, 1, {pressure});
    in.setPluginReadOnly(true);
    return call(action, &in);
}

OfxStatus Overlay::penDown(const ViewerState& v, OfxPointD p, double pressure)
{
    return pen(kOfxInteractActionPenDown, v, p, pressure);
}
OfxStatus Overlay::penMotion(const ViewerState& v, OfxPointD p, double pressure)
{
    return pen(kOfxInteractActionPenMotion, v, p, pressure);
}
OfxStatus Overlay::penUp(const ViewerState& v, OfxPointD p, double pressure)
{
    return pen(kOfxInteractActionPenUp, v, p, pressure);
}

// Does not go through addViewer: a key event carries only the effect, key, time and render scale,
// and leaves the viewer properties on the interact as the last other event set them.
OfxStatus Overlay::key(const char* action, const ViewerState& view, int keySymbol, const std::string& keyString)
{
    PropertySet in("overlay key arguments", &instance_.diagnostics());
    in.addPointer(kOfxPropEffectInstance, 1, {instance_.handle()});
    in.addInt(kOfxPropKeySym, 1, {keySymbol});
    in.addString(kOfxPropKeyString, 1, {keyString});
    in.addDouble(kOfxPropTime, 1, {view.time});
    in.addDouble(kOfxImageEffectPropRenderScale, 2, {instance_.renderScale(), instance_.renderScale()});
    in.setPluginReadOnly(true);
    return call(action, &in);
}

OfxStatus Overlay::keyDown(const ViewerState& v, int k, const std::string& s)
{
    return key(kOfxInteractActionKeyDown, v, k, s);
}
OfxStatus Overlay::keyUp(const ViewerState& v, int k, const std::string& s)
{
    return key(kOfxInteractActionKeyUp, v, k, s);
}
OfxStatus Overlay::keyRepeat(const ViewerState& v, int k, const std::string& s)
{
    return key(kOfxInteractActionKeyRepeat, v, k, s);
}

// Gaining and losing focus differ only in the action name, and both carry the full viewer state.
OfxStatus Overlay::focus(const char* action, const ViewerState& view)
{
    PropertySet in("overlay focus arguments", &instance_.diagnostics());
    addViewer(in, view);
    in.setPluginReadOnly(true);
    return call(action, &in);
}

OfxStatus Overlay::gainFocus(const ViewerState& v) { return focus(kOfxInteractActionGainFocus, v); }
OfxStatus Overlay::loseFocus(const ViewerState& v) { return focus(kOfxInteractActionLoseFocus, v); }

// Read from the live properties at each call, so a list the plug-in changes later takes effect at
// once.
std::vector<std::string> Overlay::slavedParameters() const { return props_.getStrings(kOfxInteractPropSlaveToParam); }

// Adds one owed redraw per change even if the name is listed twice; names not in the list are
// ignored.
void Overlay::parameterChanged(const std::string& name)
{
    const auto slaved = slavedParameters();
    if (std::find(slaved.begin(), slaved.end(), name) != slaved.end()) ++redraws_;
}

}  // namespace kinova::host
