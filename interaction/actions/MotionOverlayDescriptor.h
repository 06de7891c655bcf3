#pragma once
// The overlay the effect registers at describe time; its interacts are MotionOverlayInteract.

#include "interaction/actions/MotionOverlayInteract.h"

namespace kinova {

class MotionOverlayDescriptor
    : public OFX::DefaultEffectOverlayDescriptor<MotionOverlayDescriptor, MotionOverlayInteract> {};

}  // namespace kinova
