#pragma once
// The viewer overlay of one effect instance: START and END crosses, the curved path with its two
// handles, and drags of those marks into the position parameters.

#include "ofxsImageEffect.h"
#include "ofxsInteract.h"

namespace kinova {

class KinovaPlugin;

class MotionOverlayInteract : public OFX::OverlayInteract {
public:
    MotionOverlayInteract(OfxInteractHandle handle, OFX::ImageEffect* effect);
    // Ends a drag still under way, as a focus loss does.
    ~MotionOverlayInteract() override;

    bool draw(const OFX::DrawArgs& args) override;
    bool penDown(const OFX::PenArgs& args) override;
    bool penMotion(const OFX::PenArgs& args) override;
    bool penUp(const OFX::PenArgs& args) override;
    void loseFocus(const OFX::FocusArgs& args) override;

private:
    void applyDrag(OfxPointD pen, double time);
    void endDrag() noexcept;

    OFX::ImageEffect* effect = nullptr;
    // The same instance as the effect's own class; without it the overlay does nothing.
    KinovaPlugin* plugin = nullptr;
    OFX::Double2DParam* startPosition = nullptr;
    OFX::Double2DParam* endPosition = nullptr;
    int dragTarget = 0;  // an OverlayMark
    bool editBlockOpen = false;
};

}  // namespace kinova
