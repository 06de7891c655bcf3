#pragma once
// The host objects of one effect instance: its clips and parameters, fetched once at creation and
// pointed at for the instance's life (the host owns them).

#include <map>
#include <string>

#include "ofxsImageEffect.h"

namespace kinova {

struct EffectHandles {
    OFX::Clip* dstClip = nullptr;
    OFX::Clip* srcClip = nullptr;
    std::map<std::string, OFX::DoubleParam*> doubleParams;
    std::map<std::string, OFX::ChoiceParam*> choiceParams;
    std::map<std::string, OFX::BooleanParam*> booleanParams;
    OFX::Double2DParam* startPosition = nullptr;
    OFX::Double2DParam* endPosition = nullptr;
    OFX::Double2DParam* pathControl1 = nullptr;
    OFX::Double2DParam* pathControl2 = nullptr;
    OFX::StringParam* timingSummary = nullptr;
    OFX::StringParam* departureSummary = nullptr;
    OFX::StringParam* savedPresetName = nullptr;
    OFX::StringParam* presetStatus = nullptr;
    OFX::ChoiceParam* savedPresetList = nullptr;
    OFX::ChoiceParam* presetMenu = nullptr;
    OFX::DoubleParam* animationSpeed = nullptr;
    OFX::BooleanParam* motionBlur = nullptr;
    OFX::DoubleParam* shutterAngle = nullptr;
    OFX::ChoiceParam* blurSamples = nullptr;
    OFX::ChoiceParam* edgeMode = nullptr;
};

}  // namespace kinova
