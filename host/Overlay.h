#pragma once
// The host side of an effect's overlay interact: describes and creates it, sends it draw, pen,
// key and focus actions as a viewer would, and records what it drew.

#include <memory>
#include <string>
#include <vector>

#include "host/DrawRecording.h"
#include "host/PropertySet.h"
#include "ofxInteract.h"

namespace kinova::host {

class Instance;

// What the viewer looks like at an event.
struct ViewerState {
    double time = 0;
    OfxPointD pixelScale{1, 1};  // canonical units per screen pixel
    OfxPointI viewport{1920, 1080};
    OfxRGBColourD background{0, 0, 0};
};

struct DrawResult {
    OfxStatus status = kOfxStatReplyDefault;
    std::vector<DrawCommand> commands;
};

class Overlay {
public:
    // Takes the entry of kOfxImageEffectPluginPropOverlayInteractV2, or of ...V1 when the
    // plug-in registered only that one; runs describe and create instance. Throws HostError
    // when the effect has no overlay or either action fails.
    explicit Overlay(Instance& instance);
    // Runs the destroy action.
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    // The interact instance's handle (the descriptor has its own, used only in describe).
    OfxInteractHandle handle() const;
    // The overlay and the property set behind an interact handle, or nullptrs.
    struct Target {
        Overlay* overlay = nullptr;
        PropertySet* props = nullptr;
    };
    static Target fromHandle(const void* handle);

    Instance& instance() const { return instance_; }
    PropertySet& props() { return props_; }
    PropertySet& descriptorProps() { return descriptorProps_; }
    // 2 when the overlay came from the V2 (draw suite) entry, 1 from the V1 entry.
    int version() const { return version_; }

    // Every draw carries a draw context, as an OFX 1.5 host's does.
    DrawResult draw(const ViewerState& view);
    OfxStatus penDown(const ViewerState& view, OfxPointD position, double pressure = 1);
    OfxStatus penMotion(const ViewerState& view, OfxPointD position, double pressure = 1);
    OfxStatus penUp(const ViewerState& view, OfxPointD position, double pressure = 0);
    OfxStatus keyDown(const ViewerState& view, int keySymbol, const std::string& keyString);
    OfxStatus keyUp(const ViewerState& view, int keySymbol, const std::string& keyString);
    OfxStatus keyRepeat(const ViewerState& view, int keySymbol, const std::string& keyString);
    OfxStatus gainFocus(const ViewerState& view);
    OfxStatus loseFocus(const ViewerState& view);

    // The parameters the overlay asked to be redrawn for (kOfxInteractPropSlaveToParam).
    std::vector<std::string> slavedParameters() const;
    // Redraws the host owes the overlay: its own interactRedraw calls plus changes of a slaved
    // parameter.
    int redrawRequests() const { return redraws_; }
    int swapRequests() const { return swaps_; }
    void requestRedraw() { ++redraws_; }
    void requestSwap() { ++swaps_; }
    void parameterChanged(const std::string& name);

private:
    OfxStatus call(const char* action, PropertySet* in);
    void addViewer(PropertySet& in, const ViewerState& view);
    OfxStatus pen(const char* action, const ViewerState& view, OfxPointD position, double pressure);
    OfxStatus key(const char* action, const ViewerState& view, int keySymbol, const std::string& keyString);
    OfxStatus focus(const char* action, const ViewerState& view);

    struct InteractObject {
        Overlay* overlay;
        PropertySet* props;
    };

    Instance& instance_;
    OfxPluginEntryPoint* entry_ = nullptr;
    int version_ = 0;
    PropertySet descriptorProps_;
    PropertySet props_;
    InteractObject descriptorObject_{this, &descriptorProps_};
    InteractObject instanceObject_{this, &props_};
    bool created_ = false;
    int redraws_ = 0;
    int swaps_ = 0;
};

}  // namespace kinova::host
