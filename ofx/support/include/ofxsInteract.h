#pragma once
// Interacts: overlay interacts drawn in the host's viewer, their descriptors and event arguments.

#include <list>
#include <string>

#include "ofxsCore.h"

namespace OFX {

class ImageEffect;
class Param;

// The host's draw suite, or null when the host offers none.
const OfxDrawSuiteV1* getDrawSuite();

struct InteractArgs {
    explicit InteractArgs(const PropertySet& props);
    double time = 0.0;
    OfxPointD renderScale{1.0, 1.0};
};

struct DrawArgs : public InteractArgs {
    explicit DrawArgs(const PropertySet& props);
    OfxPointD pixelScale{1.0, 1.0};
    OfxRGBColourD backGroundColour{0.0, 0.0, 0.0};
    // The draw suite context of this draw action; null when the host gave none.
    OfxDrawContextHandle drawContext = nullptr;
};

struct PenArgs : public InteractArgs {
    explicit PenArgs(const PropertySet& props);
    OfxPointD pixelScale{1.0, 1.0};
    OfxPointD penPosition{0.0, 0.0};
    OfxPointI penViewportPosition{0, 0};
    double penPressure = 0.0;
};

struct KeyArgs : public InteractArgs {
    explicit KeyArgs(const PropertySet& props);
    int keySymbol = 0;
    std::string keyString;
};

struct FocusArgs : public InteractArgs {
    explicit FocusArgs(const PropertySet& props);
    OfxPointD pixelScale{1.0, 1.0};
    OfxRGBColourD backGroundColour{0.0, 0.0, 0.0};
};

class Interact {
public:
    explicit Interact(OfxInteractHandle handle);
    virtual ~Interact();
    Interact(const Interact&) = delete;
    Interact& operator=(const Interact&) = delete;

    PropertySet& getProperties() { return _interactProperties; }
    OfxInteractHandle getHandle() const { return _interactHandle; }
    int getBitDepth() const;
    bool hasAlpha() const;
    OfxPointD getPixelScale() const;
    OfxRGBColourD getBackgroundColour() const;

    // Asks the host to redraw this interact whenever the parameter changes.
    void addParamToSlaveTo(Param* p);
    void removeParamToSlaveTo(Param* p);
    // Requests are hints: a failing request is ignored.
    void requestRedraw() const;
    void swapBuffers() const;

    // Each returns true when it used the event.
    virtual bool draw(const DrawArgs& args);
    virtual bool penMotion(const PenArgs& args);
    virtual bool penDown(const PenArgs& args);
    virtual bool penUp(const PenArgs& args);
    virtual bool keyDown(const KeyArgs& args);
    virtual bool keyUp(const KeyArgs& args);
    virtual bool keyRepeat(const KeyArgs& args);
    virtual void gainFocus(const FocusArgs& args);
    virtual void loseFocus(const FocusArgs& args);

protected:
    OfxInteractHandle _interactHandle;
    PropertySet _interactProperties;
    std::list<Param*> _slaveParams;
    // The effect instance this interact belongs to, or null when the host did not say.
    ImageEffect* _effect;

private:
    void writeSlaveParams();
};

class OverlayInteract : public Interact {
public:
    explicit OverlayInteract(OfxInteractHandle handle) : Interact(handle) {}
    ~OverlayInteract() override = default;
};

class InteractDescriptor {
public:
    InteractDescriptor() = default;
    virtual ~InteractDescriptor() = default;
    InteractDescriptor(const InteractDescriptor&) = delete;
    InteractDescriptor& operator=(const InteractDescriptor&) = delete;

    void setInteractHandle(OfxInteractHandle handle);
    OfxInteractHandle getInteractHandle() const { return _handle; }
    PropertySet& getProperties() { return _props; }
    void setHasAlpha(bool v = true);
    bool getHasAlpha() const;
    void setBitDepth(int bits);
    int getBitDepth() const;

    virtual void describe() {}
    virtual OfxPluginEntryPoint* getMainEntry() = 0;
    virtual Interact* createInstance(OfxInteractHandle handle, ImageEffect* effect) = 0;

protected:
    OfxInteractHandle _handle = nullptr;
    PropertySet _props;
};

class EffectOverlayDescriptor : public InteractDescriptor {};

namespace Private {
OfxStatus interactMainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                            OfxPropertySetHandle outArgs, InteractDescriptor& desc) noexcept;
}

// An overlay descriptor whose interacts are INSTANCE objects; DESC is the descriptor class itself.
template <class DESC, class INSTANCE>
class DefaultEffectOverlayDescriptor : public EffectOverlayDescriptor {
public:
    Interact* createInstance(OfxInteractHandle handle, ImageEffect* effect) override
    {
        return new INSTANCE(handle, effect);
    }
    static OfxStatus overlayMain(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                                 OfxPropertySetHandle outArgs)
    {
        static DESC desc;
        return Private::interactMainEntry(action, handle, inArgs, outArgs, desc);
    }
    OfxPluginEntryPoint* getMainEntry() override { return &overlayMain; }
};

}  // namespace OFX
