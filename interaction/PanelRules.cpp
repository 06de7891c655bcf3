/*
 * Turns the current controls and a few facts about the instance into a fixed list of show, hide,
 * enable and disable decisions. The choices are first reduced to a few flags, then each rule pairs
 * a parameter id with one condition. Nothing is written to the panel here and no state is kept, so
 * equal inputs give equal rules.
 */
#include "interaction/PanelRules.h"

#include "plugin/catalogue/ParameterIds.h"

namespace kinova::creative {

namespace {

constexpr int kAutomatic = 0;
constexpr int kManualProgress = 1;
constexpr int kUsageExit = 2;
constexpr int kUsageEntranceAndExit = 3;
constexpr int kMaterialRigid = 1;
constexpr int kMaterialGel = 4;
constexpr int kMovementStill = 0;

}  // namespace

std::array<PanelRule, kPanelRuleCount> panelRules(const Controls& c, const PanelFacts& f)
{
    const bool automatic = c.workflow == kAutomatic;
    // The exit usages count only in the automatic workflow: usage 2 with workflow 0 shows the exit
    // controls, while usage 2 with workflow 1 hides them.
    const bool exits = automatic && (c.usage == kUsageExit || c.usage == kUsageEntranceAndExit);
    const bool gel = c.material == kMaterialGel;
    // Gel counts as soft too: material 4 sets both flags, while material 1 clears both.
    const bool soft = c.material != kMaterialRigid;
    const bool moves = c.movement != kMovementStill;
    const auto shown = [](const char* id, bool on) { return PanelRule{id, false, on}; };
    const auto enabled = [](const char* id, bool on) { return PanelRule{id, true, on}; };
    // The row count must equal kPanelRuleCount: an extra row does not compile, but a missing one
    // leaves a last rule with an empty id.
    return {{
        shown(ids::startPosition, f.custom),
        shown(ids::startSize, f.custom),
        shown(ids::startAngle, f.custom),
        shown(ids::amplitude, !f.custom),
        shown(ids::progress, c.workflow == kManualProgress),
        shown(ids::exitForce, exits),
        shown(ids::exitSpeed, exits),
        shown(ids::exitDuration, exits),
        shown(ids::gelContinuous, gel),
        shown(ids::gelForce, gel && c.gelContinuous),
        shown(ids::shockTarget, f.shockEnabled),
        shown(ids::shockDuration, f.shockEnabled),
        shown(ids::shockWaveDuration, f.shockEnabled),
        shown(ids::shockTail, f.shockEnabled),
        shown(ids::shockForce, f.shockEnabled),
        shown(ids::shockWave, f.shockEnabled),
        shown(ids::shockSpeed, f.shockEnabled),
        shown(ids::shockCamera, f.shockEnabled),
        shown(ids::shockTremor, f.shockEnabled),
        shown(ids::shockX, f.shockEnabled),
        shown(ids::shockY, f.shockEnabled),
        shown(ids::loopPeriod, moves),
        shown(ids::loopAmount, moves),
        shown(ids::deformationAmount, c.deformation && soft),
        shown(ids::deformationSmooth, c.deformation && soft),
        enabled(ids::deformation, soft),
        shown(ids::pathControl1, c.pathEnabled),
        shown(ids::pathControl2, c.pathEnabled),
        shown(ids::pathFollow, c.pathEnabled),
        enabled(ids::anticipation, automatic),
        shown(ids::anticipationAmount, automatic && c.anticipation),
        shown(ids::anticipationDuration, automatic && c.anticipation),
        shown(ids::radialAmount, f.radialBlur),
        shown(ids::chromaticAmount, f.chromaticAberration),
        enabled(ids::stopScope, f.temporalClipAccess),
    }};
}

}  // namespace kinova::creative
