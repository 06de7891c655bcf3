// Construction and destruction of the effect instance.

#include "plugin/KinovaPlugin.h"

#include "plugin/PanelTexts.h"
#include "plugin/ParameterCatalogue.h"
#include "plugin/ParameterIds.h"

using namespace kinova::creative;

namespace kinova {

KinovaPlugin::KinovaPlugin(OfxImageEffectHandle handle) : OFX::ImageEffect(handle)
{
    dstClip = fetchClip(kOfxImageEffectOutputClipName);
    srcClip = fetchClip(kOfxImageEffectSimpleSourceClipName);

    for (const Parameter& row : parameters()) {
        switch (row.kind) {
        case ParameterKind::Choice: choiceParams[row.id] = fetchChoiceParam(row.id); break;
        case ParameterKind::Double: doubleParams[row.id] = fetchDoubleParam(row.id); break;
        default: booleanParams[row.id] = fetchBooleanParam(row.id); break;
        }
    }

    startPosition = fetchDouble2DParam(ids::startPosition);
    endPosition = fetchDouble2DParam(ids::endPosition);
    pathControl1 = fetchDouble2DParam(ids::pathControl1);
    pathControl2 = fetchDouble2DParam(ids::pathControl2);
    timingSummary = fetchStringParam(ids::timingSummary);
    departureSummary = fetchStringParam(ids::departureSummary);
    savedPresetName = fetchStringParam(ids::savedPresetName);
    presetStatus = fetchStringParam(ids::presetStatus);
    savedPresetList = fetchChoiceParam(ids::savedPresetList);
    presetMenu = fetchChoiceParam(ids::presetMenu);
    animationSpeed = fetchDoubleParam(ids::animationSpeed);

    // A render copy can be made on a render thread, where a value write may deadlock a host's change
    // handling: creation writes only properties (the list's options, what is shown), and the value
    // writes wait for settlePanel. An unreadable preset folder must not cost the user the effect.
    updating = true;
    try {
        readPresetList();
    } catch (...) {
        presetListUnreadable = true;
    }
    updating = false;

    motionBlur = booleanParams.at(ids::motionBlur);
    shutterAngle = doubleParams.at(ids::shutterAngle);
    blurSamples = choiceParams.at(ids::blurSamples);
    edgeMode = choiceParams.at(ids::edgeMode);

    const double now = timeLineGetTime();
    showControls(creativeAt(now), now);
}

// The maps and the preset list go with the instance; the objects they point to belong to the base.
KinovaPlugin::~KinovaPlugin() = default;

}  // namespace kinova
