// Interacts: their host properties, event arguments and the interact main entry.

#include <algorithm>
#include <cstring>
#include <new>

#include "ofxsImageEffect.h"
#include "ofxsInteract.h"
#include "ofxsSupportPrivate.h"

namespace OFX {

namespace {

// Runs overlay interacts: it receives the host's interact actions, finds the object each one
// belongs to and calls the matching method with arguments unpacked from the host's properties.
// Control enters at interactMainEntry, which checks its inputs and hands over to interactAction.
// Describe works on the shared InteractDescriptor, creation goes through that descriptor, and
// later actions find the Interact through the instance pointer its constructor stored in the
// host's property set. That pointer is the link between calls, so it has to be set on creation and
// cleared on destruction. Event methods return whether they handled the event.
const OfxInteractSuiteV1* interacts() { return Private::require(Private::gInteractSuite, kOfxInteractSuite); }

OfxPropertySetHandle interactProps(OfxInteractHandle handle)
{
    OfxPropertySetHandle props = nullptr;
    // A failed lookup is raised as an exception here, so callers use the result without a null
    // test.
    throwSuiteStatusException(interacts()->interactGetPropertySet(handle, &props));
    return props;
}

// Event properties differ between OFX versions; each one missing keeps its default.
OfxPointD optionalPointD(const PropertySet& props, const char* property, OfxPointD fallback)
{
    // With fewer than two values the whole fallback is used, so a point never mixes one host
    // coordinate with one default.
    if (props.propGetDimension(property, false) < 2) return fallback;
    return OfxPointD{props.propGetDouble(property, 0, false), props.propGetDouble(property, 1, false)};
}

OfxRGBColourD optionalColour(const PropertySet& props, const char* property)
{
    // Needs all three components; otherwise the colour is black.
    if (props.propGetDimension(property, false) < 3) return OfxRGBColourD{0.0, 0.0, 0.0};
    return OfxRGBColourD{props.propGetDouble(property, 0, false), props.propGetDouble(property, 1, false),
                         props.propGetDouble(property, 2, false)};
}

// Returns null when the interact has no effect handle attached, so the effect pointer kept by an
// Interact can be null and needs a test before use.
ImageEffect* effectOfInteract(const PropertySet& props)
{
    void* effectHandle = props.propGetPointer(kOfxPropEffectInstance, false);
    if (!effectHandle) return nullptr;
    return Private::retrieveImageEffectPointer(static_cast<OfxImageEffectHandle>(effectHandle));
}

// Compares the text, because the host's action string need not have the same address as the
// constant here.
bool is(const char* action, const char* name) { return std::strcmp(action, name) == 0; }

OfxStatus interactAction(const char* action, OfxInteractHandle handle, OfxPropertySetHandle inArgs,
                         InteractDescriptor& desc)
{
    if (is(action, kOfxActionDescribe)) {
        desc.setInteractHandle(handle);
        desc.describe();
        return kOfxStatOK;
    }
    PropertySet props(interactProps(handle));
    if (is(action, kOfxActionCreateInstance)) {
        desc.createInstance(handle, effectOfInteract(props));
        return kOfxStatOK;
    }
    Interact* interact = static_cast<Interact*>(props.propGetPointer(kOfxPropInstanceData, false));
    if (!interact) return kOfxStatErrBadHandle;
    const PropertySet in(inArgs);
    if (is(action, kOfxActionDestroyInstance)) {
        delete interact;
        props.propSetPointer(kOfxPropInstanceData, nullptr, false);
        return kOfxStatOK;
    }
    if (is(action, kOfxInteractActionDraw)) return interact->draw(DrawArgs(in)) ? kOfxStatOK : kOfxStatReplyDefault;
    if (is(action, kOfxInteractActionPenMotion))
        return interact->penMotion(PenArgs(in)) ? kOfxStatOK : kOfxStatReplyDefault;
    if (is(action, kOfxInteractActionPenDown))
        return interact->penDown(PenArgs(in)) ? kOfxStatOK : kOfxStatReplyDefault;
    if (is(action, kOfxInteractActionPenUp)) return interact->penUp(PenArgs(in)) ? kOfxStatOK : kOfxStatReplyDefault;
    if (is(action, kOfxInteractActionKeyDown))
        return interact->keyDown(KeyArgs(in)) ? kOfxStatOK : kOfxStatReplyDefault;
    if (is(action, kOfxInteractActionKeyUp)) return interact->keyUp(KeyArgs(in)) ? kOfxStatOK : kOfxStatReplyDefault;
    if (is(action, kOfxInteractActionKeyRepeat))
        return interact->keyRepeat(KeyArgs(in)) ? kOfxStatOK : kOfxStatReplyDefault;
    if (is(action, kOfxInteractActionGainFocus)) {
        interact->gainFocus(FocusArgs(in));
        return kOfxStatOK;
    }
    if (is(action, kOfxInteractActionLoseFocus)) {
        interact->loseFocus(FocusArgs(in));
        return kOfxStatOK;
    }
    return kOfxStatReplyDefault;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

InteractArgs::InteractArgs(const PropertySet& props)
{
    time = props.propGetDouble(kOfxPropTime, false);
    // A scale of 1 in both directions means full size, so an interact that multiplies by it still
    // works when the host gives none.
    renderScale = optionalPointD(props, kOfxImageEffectPropRenderScale, OfxPointD{1.0, 1.0});
}

DrawArgs::DrawArgs(const PropertySet& props) : InteractArgs(props)
{
    pixelScale = optionalPointD(props, kOfxInteractPropPixelScale, OfxPointD{1.0, 1.0});
    backGroundColour = optionalColour(props, kOfxInteractPropBackgroundColour);
    drawContext = static_cast<OfxDrawContextHandle>(props.propGetPointer(kOfxInteractPropDrawContext, false));
}

PenArgs::PenArgs(const PropertySet& props) : InteractArgs(props)
{
    pixelScale = optionalPointD(props, kOfxInteractPropPixelScale, OfxPointD{1.0, 1.0});
    penPosition = optionalPointD(props, kOfxInteractPropPenPosition, OfxPointD{0.0, 0.0});
    // Assigned only if both coordinates are present; otherwise the member keeps the value it had
    // before this body ran. The pair is read as integers, unlike penPosition.
    if (props.propGetDimension(kOfxInteractPropPenViewportPosition, false) >= 2)
        penViewportPosition = OfxPointI{props.propGetInt(kOfxInteractPropPenViewportPosition, 0, false),
                                        props.propGetInt(kOfxInteractPropPenViewportPosition, 1, false)};
    penPressure = props.propGetDouble(kOfxInteractPropPenPressure, false);
}

KeyArgs::KeyArgs(const PropertySet& props) : InteractArgs(props)
{
    keySymbol = props.propGetInt(kOfxPropKeySym, false);
    keyString = props.propGetString(kOfxPropKeyString, false);
}

FocusArgs::FocusArgs(const PropertySet& props) : InteractArgs(props)
{
    pixelScale = optionalPointD(props, kOfxInteractPropPixelScale, OfxPointD{1.0, 1.0});
    backGroundColour = optionalColour(props, kOfxInteractPropBackgroundColour);
}

// ---------------------------------------------------------------------------------------------

Interact::Interact(OfxInteractHandle handle)
    : _interactHandle(handle), _interactProperties(interactProps(handle)), _effect(nullptr)
{
    // Registers the object for the later lookup in interactAction. If fetching the property set
    // has already thrown, this line is not reached and the host holds no pointer.
    _interactProperties.propSetPointer(kOfxPropInstanceData, this);
    _effect = effectOfInteract(_interactProperties);
}

// The suite test allows for destruction when the property suite is no longer available. The write
// passes false because an exception leaving a destructor would end the program.
Interact::~Interact()
{
    // The host must not keep a pointer to a destroyed interact.
    if (Private::gPropSuite) _interactProperties.propSetPointer(kOfxPropInstanceData, nullptr, false);
}

int Interact::getBitDepth() const { return _interactProperties.propGetInt(kOfxInteractPropBitDepth, false); }

bool Interact::hasAlpha() const { return _interactProperties.propGetInt(kOfxInteractPropHasAlpha, false) != 0; }

// Reads the interact's own property at the time of the call, while the pixelScale in the event
// arguments comes from that event's properties.
OfxPointD Interact::getPixelScale() const
{
    return optionalPointD(_interactProperties, kOfxInteractPropPixelScale, OfxPointD{1.0, 1.0});
}

OfxRGBColourD Interact::getBackgroundColour() const
{
    return optionalColour(_interactProperties, kOfxInteractPropBackgroundColour);
}

void Interact::writeSlaveParams()
{
    // The list is cleared first because writing a shorter list over a longer one would leave the
    // old last name behind. With parameters a, b and c, removing b gives a at index 0 and c at
    // index 1, and index 2 is gone.
    _interactProperties.propReset(kOfxInteractPropSlaveToParam);
    int idx = 0;
    for (Param* p : _slaveParams) _interactProperties.propSetString(kOfxInteractPropSlaveToParam, p->getName(), idx++);
}

// Null and parameters already in the list are ignored. The pointers are not owned and are used
// again when the list is rewritten, so a parameter must stay alive while it is listed.
void Interact::addParamToSlaveTo(Param* p)
{
    if (!p || std::find(_slaveParams.begin(), _slaveParams.end(), p) != _slaveParams.end()) return;
    // Taken before the push, so it is the next free index: with two parameters held, the new name
    // goes to index 2 and the others need no rewrite.
    const int idx = static_cast<int>(_slaveParams.size());
    _slaveParams.push_back(p);
    _interactProperties.propSetString(kOfxInteractPropSlaveToParam, p->getName(), idx);
}

void Interact::removeParamToSlaveTo(Param* p)
{
    auto found = std::find(_slaveParams.begin(), _slaveParams.end(), p);
    if (found == _slaveParams.end()) return;
    _slaveParams.erase(found);
    // Removal shifts the later entries down by one, so the whole host list is written again.
    writeSlaveParams();
}

// Does nothing without the interact suite and ignores the host's status, so the caller cannot tell
// whether a redraw will follow.
void Interact::requestRedraw() const
{
    if (Private::gInteractSuite) Private::gInteractSuite->interactRedraw(_interactHandle);
}

void Interact::swapBuffers() const
{
    if (Private::gInteractSuite) Private::gInteractSuite->interactSwapBuffers(_interactHandle);
}

// The defaults for draw, pen and key events return false, which interactAction turns into the
// default reply.
bool Interact::draw(const DrawArgs&) { return false; }
bool Interact::penMotion(const PenArgs&) { return false; }
bool Interact::penDown(const PenArgs&) { return false; }
bool Interact::penUp(const PenArgs&) { return false; }
bool Interact::keyDown(const KeyArgs&) { return false; }
bool Interact::keyUp(const KeyArgs&) { return false; }
bool Interact::keyRepeat(const KeyArgs&) { return false; }
void Interact::gainFocus(const FocusArgs&) {}
void Interact::loseFocus(const FocusArgs&) {}

// ---------------------------------------------------------------------------------------------

void InteractDescriptor::setInteractHandle(OfxInteractHandle handle)
{
    _handle = handle;
    // Points the descriptor at the host's property set; the alpha and bit depth accessors below
    // depend on this having been done.
    _props.propSetHandle(interactProps(handle));
}

void InteractDescriptor::setHasAlpha(bool v) { _props.propSetInt(kOfxInteractPropHasAlpha, v ? 1 : 0); }

bool InteractDescriptor::getHasAlpha() const { return _props.propGetInt(kOfxInteractPropHasAlpha, false) != 0; }

void InteractDescriptor::setBitDepth(int bits) { _props.propSetInt(kOfxInteractPropBitDepth, bits); }

int InteractDescriptor::getBitDepth() const { return _props.propGetInt(kOfxInteractPropBitDepth, false); }

namespace Private {

OfxStatus interactMainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs, OfxPropertySetHandle,
                            InteractDescriptor& desc) noexcept
{
    return statusOf([&]() -> OfxStatus {
        if (!action) return kOfxStatFailed;
        if (!handle) return kOfxStatErrBadHandle;
        if (!gInteractSuite || !gPropSuite) return kOfxStatErrMissingHostFeature;
        return interactAction(action, static_cast<OfxInteractHandle>(const_cast<void*>(handle)), inArgs, desc);
    });
}

}  // namespace Private

}  // namespace OFX
