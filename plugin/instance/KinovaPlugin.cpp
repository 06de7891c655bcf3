// Construction and destruction of the effect instance.

#include "plugin/instance/KinovaPlugin.h"

#include "engine/creative/Controls.h"
#include "plugin/catalogue/PanelTexts.h"
#include "plugin/catalogue/ParameterCatalogue.h"
#include "plugin/catalogue/ParameterIds.h"

using namespace kinova::creative;

namespace kinova {

KinovaPlugin::KinovaPlugin(OfxImageEffectHandle handle) : OFX::ImageEffect(handle)
{
    handles_.dstClip = fetchClip(kOfxImageEffectOutputClipName);
    handles_.srcClip = fetchClip(kOfxImageEffectSimpleSourceClipName);

    for (const Parameter& row : parameters()) {
        switch (row.kind) {
        case ParameterKind::Choice: handles_.choiceParams[row.id] = fetchChoiceParam(row.id); break;
        case ParameterKind::Double: handles_.doubleParams[row.id] = fetchDoubleParam(row.id); break;
        default: handles_.booleanParams[row.id] = fetchBooleanParam(row.id); break;
        }
    }

    handles_.startPosition = fetchDouble2DParam(ids::startPosition);
    handles_.endPosition = fetchDouble2DParam(ids::endPosition);
    handles_.pathControl1 = fetchDouble2DParam(ids::pathControl1);
    handles_.pathControl2 = fetchDouble2DParam(ids::pathControl2);
    handles_.timingSummary = fetchStringParam(ids::timingSummary);
    handles_.departureSummary = fetchStringParam(ids::departureSummary);
    handles_.savedPresetName = fetchStringParam(ids::savedPresetName);
    handles_.presetStatus = fetchStringParam(ids::presetStatus);
    handles_.savedPresetList = fetchChoiceParam(ids::savedPresetList);
    handles_.presetMenu = fetchChoiceParam(ids::presetMenu);
    handles_.animationSpeed = fetchDoubleParam(ids::animationSpeed);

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

    handles_.motionBlur = handles_.booleanParams.at(ids::motionBlur);
    handles_.shutterAngle = handles_.doubleParams.at(ids::shutterAngle);
    handles_.blurSamples = handles_.choiceParams.at(ids::blurSamples);
    handles_.edgeMode = handles_.choiceParams.at(ids::edgeMode);

    const double now = timeLineGetTime();
    showControls(creativeAt(now), now);
}

// The maps and the preset list go with the instance; the objects they point to belong to the base.
KinovaPlugin::~KinovaPlugin() = default;

}  // namespace kinova
