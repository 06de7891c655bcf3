// The panel refresh: preset menu and speed in step, the two summaries, and which controls show.

#include <cmath>
#include <string>

#include "engine/creative/Plan.h"
#include "engine/creative/PresetStyle.h"
#include "interaction/PanelRules.h"
#include "interaction/PresetMenu.h"
#include "interaction/StartPose.h"
#include "interaction/actions/UpdatingScope.h"
#include "plugin/catalogue/AnimationSpeed.h"
#include "plugin/catalogue/ParameterIds.h"
#include "plugin/instance/KinovaPlugin.h"

using namespace kinova::creative;

namespace kinova {

namespace {

void writeIfChanged(OFX::StringParam& param, const std::string& text)
{
    std::string shown;
    param.getValue(shown);
    if (shown != text) param.setValue(text);
}

}  // namespace

void KinovaPlugin::refreshUi(double time)
{
    // The writes below can make the host report a change back to this instance; with the flag
    // already set, such a nested call ends here instead of starting another refresh.
    if (updating) return;
    const UpdatingScope scope(updating);
    const creative::Controls c = creativeAt(time);

    const int menu = menuPositionForPreset(c.preset);
    if (handles_.presetMenu->getValue() != menu) handles_.presetMenu->setValue(menu);
    const double speed = animationSpeedForArrival(c.arrival);
    // The speed is computed in floating point, so a difference up to 1e-9 counts as equal: 1.0
    // against 1.0000000001 writes nothing. Negating the test, rather than asking for a greater
    // difference, also writes when the difference is NaN, because a comparison with NaN is false.
    if (!(std::fabs(handles_.animationSpeed->getValue() - speed) <= 1e-9)) handles_.animationSpeed->setValue(speed);
    const Plan plan = planAt(c, time);
    const OfxPointD size = projectSize(time);
    // Unchanged texts are not written again: each write is a change the host records and broadcasts.
    writeIfChanged(*handles_.timingSummary, plan.summary());
    writeIfChanged(*handles_.departureSummary,
                   departureLine(panelStartPose(plan.controls, size.x, size.y), isCustom(c)));
    showControls(c, time);
}

void KinovaPlugin::showControls(const creative::Controls& c, double time)
{
    // Without keys they are edited only through the menu and the speed.
    OFX::ChoiceParam* preset = handles_.choiceParams.at(ids::preset);
    // One key is enough to bring the control into view, so that its keys can be reached directly.
    preset->setIsSecret(keyCount(*preset) == 0);
    OFX::DoubleParam* arrival = handles_.doubleParams.at(ids::arrival);
    arrival->setIsSecret(keyCount(*arrival) == 0);

    PanelFacts facts;
    facts.custom = isCustom(c);
    facts.shockEnabled = handles_.booleanParams.at(ids::shockEnabled)->getValueAtTime(time);
    facts.radialBlur = handles_.booleanParams.at(ids::radialBlur)->getValueAtTime(time);
    facts.chromaticAberration = handles_.booleanParams.at(ids::chromaticAberration)->getValueAtTime(time);
    facts.temporalClipAccess = OFX::getImageEffectHostDescription()->temporalClipAccess;
    // A rule steers one of two properties: with enabledFlag set, on decides whether the control is
    // enabled; otherwise on is inverted, so on = false makes the control secret. The other
    // property keeps its state.
    for (const PanelRule& rule : panelRules(c, facts)) {
        OFX::Param* param = getParam(rule.id);
        if (rule.enabledFlag)
            param->setEnabled(rule.on);
        else
            param->setIsSecret(!rule.on);
    }
}

}  // namespace kinova
