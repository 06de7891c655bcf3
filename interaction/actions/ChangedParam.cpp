// Parameter and clip change handling: the dispatch, and the reactions of the user edits that
// have one. Every change ends with a panel refresh at its time.

#include <algorithm>
#include <cmath>

#include "engine/Enumerations.h"
#include "engine/State.h"
#include "engine/creative/Controls.h"
#include "engine/creative/CreativeEvaluate.h"
#include "engine/creative/Plan.h"
#include "interaction/PresetMenu.h"
#include "interaction/actions/UpdatingScope.h"
#include "plugin/catalogue/AnimationSpeed.h"
#include "plugin/catalogue/ParameterIds.h"
#include "plugin/instance/KinovaPlugin.h"

using namespace kinova::creative;

namespace kinova {

namespace {

// The glow defaults that read as no glow at all: switching the glow on lifts them to values that show.
constexpr double kDimGlowExposure = 0.17, kDimGlowRadius = 0.199;
constexpr double kShownGlowExposure = 1.55, kShownGlowRadius = 0.54;

bool isPresetCommand(const std::string& name)
{
    return name == ids::savePreset || name == ids::loadPreset || name == ids::refreshPresets ||
           name == ids::savedPresetList;
}

}  // namespace

void KinovaPlugin::changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName)
{
    if (updating) return;
    settlePanel(paramName);
    if (args.reason == OFX::eChangeUserEdit) {
        const UpdatingScope scope(updating);
        if (isPresetCommand(paramName))
            runPresetCommand(paramName, args.time);
        else
            react(paramName, args.time);
    }
    refreshUi(args.time);
}

void KinovaPlugin::changedClip(const OFX::InstanceChangedArgs& args, const std::string&)
{
    if (updating) return;
    settlePanel();
    refreshUi(args.time);
}

void KinovaPlugin::react(const std::string& name, double time)
{
    if (name == ids::presetMenu) {
        setAt(handles_.choiceParams.at(ids::preset), time, presetForMenuPosition(handles_.presetMenu->getValue()));
        applyPreset(time);
    } else if (name == ids::animationSpeed) {
        setAt(handles_.doubleParams.at(ids::arrival), time,
              arrivalForAnimationSpeed(handles_.animationSpeed->getValue()));
    } else if (name == ids::preset) {
        applyPreset(time);
    } else if (name == ids::gelContinuous) {
        if (handles_.booleanParams.at(ids::gelContinuous)->getValueAtTime(time))
            setAt(handles_.booleanParams.at(ids::deformation), time, true);
    } else if (name == ids::glow) {
        OFX::DoubleParam* exposure = handles_.doubleParams.at(ids::glowExposure);
        OFX::DoubleParam* radius = handles_.doubleParams.at(ids::glowRadius);
        if (handles_.booleanParams.at(ids::glow)->getValueAtTime(time) && keyCount(*exposure) == 0 &&
            keyCount(*radius) == 0 && std::fabs(exposure->getValue() - kDimGlowExposure) <= 1e-9 &&
            std::fabs(radius->getValue() - kDimGlowRadius) <= 1e-9) {
            exposure->setValue(kShownGlowExposure);
            radius->setValue(kShownGlowRadius);
        }
    } else if (name == ids::material) {
        if (handles_.choiceParams.at(ids::material)->getValueAtTime(time) >=
            kinova::kMaterialSoft)  // "Souple" and above deform
            setAt(handles_.booleanParams.at(ids::deformation), time, true);
    } else if (name == ids::resetBase) {
        // Back to the clip's own framing: only the arrival pose, whatever its keys.
        handles_.endPosition->setValue(0.0, 0.0);
        handles_.doubleParams.at(ids::endSize)->setValue(100.0);
        handles_.doubleParams.at(ids::endAngle)->setValue(0.0);
    } else if (name == ids::customStart) {
        // The custom start begins exactly where the preset and amplitude were starting it.
        if (handles_.booleanParams.at(ids::customStart)->getValueAtTime(time)) {
            creative::Controls c = creativeAt(time);
            c.customStart = false;
            captureStart(planAt(c, time).controls, time);
        }
    } else if (name == ids::workflow) {
        // The manual curve starts where the automatic entrance, without the continuous
        // movement, stands at this frame.
        creative::Controls c = creativeAt(time);
        if (c.workflow == kinova::kWorkflowManual) {
            c.workflow = kinova::kWorkflowAutomatic;
            c.movement = kinova::kMovementStill;
            const OfxRangeD range = effectFrameRange(time);
            const double fps = std::max(frameRate(), 1.0);
            const OfxPointD size = projectSize(time);
            const kinova::State state =
                evaluate((time - range.min) / fps, (range.max - range.min) / fps, fps, size.x, size.y, c);
            handles_.doubleParams.at(ids::progress)->setValue(100.0 * state.progress);
        }
    }
}

}  // namespace kinova
