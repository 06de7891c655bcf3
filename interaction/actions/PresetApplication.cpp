// Applying a built-in preset: the presets with style values rewrite the parameters they set, as
// one undo step; the others act through the plan alone.

#include <array>

#include "engine/Enumerations.h"
#include "engine/creative/BuiltinPresets.h"
#include "engine/creative/PresetStyle.h"
#include "interaction/InteractionTexts.h"
#include "plugin/catalogue/ParameterIds.h"
#include "plugin/instance/KinovaPlugin.h"

using namespace kinova::creative;

namespace kinova {

namespace {

struct FixedValue {
    const char* id;
    double value;  // booleans 0 or 1, choices the option index
};

// The impact look: a full-frame shockwave with shake, radial blur and colour separation at full
// strength, squash and stretch both, recovering quickly.
constexpr std::array<FixedValue, 18> kImpactSet = {{
    {ids::shockEnabled, 1},
    {ids::shockTarget, 0},
    {ids::shockForce, 200},
    {ids::shockWave, 200},
    {ids::shockCamera, 65.1},
    {ids::shockDuration, 0.23},
    {ids::shockWaveDuration, 0.62},
    {ids::shockTail, 0.736},
    {ids::shockTremor, 200},
    {ids::shockSpeed, 1.87},
    {ids::shockX, 0},
    {ids::shockY, 0},
    {ids::radialBlur, 1},
    {ids::radialAmount, 100},
    {ids::chromaticAberration, 1},
    {ids::chromaticAmount, 100},
    {ids::physicalReaction, kinova::kReactionBoth},
    {ids::physicalRecovery, 0.12},
}};

}  // namespace

void KinovaPlugin::applyPreset(double time)
{
    // The parameters rewritten are those of the preset's style values; the others act through the
    // plan alone.
    creative::Controls c = creativeAt(time);
    const int p = c.preset;
    if (!applyPresetStyle(c, p)) return;

    const auto choice = [&](const char* id, int v) { setAt(handles_.choiceParams.at(id), time, v); };
    const auto number = [&](const char* id, double v) { setAt(handles_.doubleParams.at(id), time, v); };
    const auto flag = [&](const char* id, bool v) { setAt(handles_.booleanParams.at(id), time, v); };
    const auto anyKind = [&](const FixedValue& f) {
        if (handles_.doubleParams.count(f.id))
            number(f.id, f.value);
        else if (handles_.booleanParams.count(f.id))
            flag(f.id, f.value != 0);
        else
            choice(f.id, static_cast<int>(f.value));
    };

    beginEditBlock(kApplyPresetBlock);
    choice(ids::material, c.material);
    choice(ids::movement, c.movement);
    number(ids::deformationAmount, c.deformationAmount);
    number(ids::deformationSmooth, c.deformationSmooth);
    number(ids::anticipationAmount, c.anticipationAmount);
    number(ids::anticipationDuration, c.anticipationDuration);
    flag(ids::deformation, c.deformation);
    flag(ids::anticipation, c.anticipation);
    flag(ids::customStart, c.customStart);
    flag(ids::pathEnabled, c.pathEnabled);
    flag(ids::fade, c.fade);
    number(ids::arrival, c.arrival);
    number(ids::rebound, c.rebound);
    number(ids::amplitude, c.amplitude);
    choice(ids::usage, c.usage);
    number(ids::totalDuration, c.totalDuration);
    if (p == kPresetRotativeElastic) {
        setAt(handles_.startPosition, time, c.startPosition.x, c.startPosition.y);
        setAt(handles_.endPosition, time, c.endPosition.x, c.endPosition.y);
        number(ids::startSize, c.startSize);
        number(ids::startAngle, c.startAngle);
        number(ids::endSize, c.endSize);
        number(ids::endAngle, c.endAngle);
        flag(ids::motionBlur, true);
    } else if (p == kPresetCartoonCar) {
        flag(ids::radialBlur, false);
        flag(ids::chromaticAberration, false);
        choice(ids::physicalReaction, kinova::kReactionSquash);
        number(ids::physicalRecovery, 0.12);
    } else if (p == kPresetImpact) {
        setAt(handles_.endPosition, time, c.endPosition.x, c.endPosition.y);
        number(ids::endSize, c.endSize);
        for (const FixedValue& f : kImpactSet) anyKind(f);
    }
    endEditBlock();
}

}  // namespace kinova
