// The "My Presets" commands: save the values at this frame, load a listed preset, refresh the list.
// Keyframes are never copied either way.

#include <array>
#include <exception>
#include <stdexcept>

#include "interaction/InteractionTexts.h"
#include "plugin/catalogue/PanelTexts.h"
#include "plugin/catalogue/ParameterIds.h"
#include "plugin/instance/KinovaPlugin.h"
#include "presets/Defaults.h"
#include "presets/PresetStore.h"
#include "presets/Validation.h"

using namespace kinova::creative;
namespace presets = kinova::presets;

namespace kinova {

namespace {

// The 2D offsets in the order of their preset keys: x and y of entry i are keys 2i and 2i + 1.
std::array<OFX::Double2DParam*, 4> positionParams(const EffectHandles& k)
{
    return {k.startPosition, k.endPosition, k.pathControl1, k.pathControl2};
}

void closeBlock(KinovaPlugin& k, bool& open)
{
    if (!open) return;
    open = false;
    try {
        k.endEditBlock();
    } catch (...) {
        // The status below tells the user; a host that refuses the close has nothing more to say.
    }
}

}  // namespace

void KinovaPlugin::runPresetCommand(const std::string& name, double time)
{
    bool editBlockOpen = false;
    try {
        if (name == ids::refreshPresets) {
            refreshPresets();
            handles_.presetStatus->setValue(kPresetListRefreshed);
        } else if (name == ids::savePreset) {
            saveCurrentPreset(time);
        } else {
            loadSelectedPreset(time, editBlockOpen);
        }
    } catch (const std::exception& e) {
        // Writes made before the failure stay; the block they are in is closed.
        closeBlock(*this, editBlockOpen);
        handles_.presetStatus->setValue(std::string(kPresetFailurePrefix) + e.what());
    } catch (...) {
        closeBlock(*this, editBlockOpen);
        handles_.presetStatus->setValue(kPresetUnavailable);
    }
}

void KinovaPlugin::saveCurrentPreset(double time)
{
    presets::Snapshot s = presets::defaults();
    s.name = handles_.savedPresetName->getValue();
    for (const auto& [id, param] : handles_.doubleParams) s.values[id] = param->getValueAtTime(time);
    for (const auto& [id, param] : handles_.booleanParams) s.values[id] = param->getValueAtTime(time) ? 1.0 : 0.0;
    for (const auto& [id, param] : handles_.choiceParams) s.values[id] = param->getValueAtTime(time);
    const auto positions = positionParams(handles_);
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i]->getValueAtTime(time, s.values[presets::positionKeys[2 * i]],
                                     s.values[presets::positionKeys[2 * i + 1]]);
    s = presets::save(s, presets::directory());
    refreshPresets();
    handles_.presetStatus->setValue(kSavedPrefix + s.name + kSavedSuffix);
}

void KinovaPlugin::loadSelectedPreset(double time, bool& editBlockOpen)
{
    const int n = handles_.savedPresetList->getValue();
    if (n == 0) {
        handles_.presetStatus->setValue(kPresetStatusNone);
        return;
    }
    if (n < 0 || n > static_cast<int>(savedPresets.size())) return;
    const presets::Snapshot s = presets::validate(savedPresets[n - 1]);

    beginEditBlock(kLoadPresetBlock);
    editBlockOpen = true;
    for (const auto& [id, param] : handles_.doubleParams) setAt(param, time, s.values.at(id));
    for (const auto& [id, param] : handles_.booleanParams) setAt(param, time, s.values.at(id) != 0);
    for (const auto& [id, param] : handles_.choiceParams) setAt(param, time, static_cast<int>(s.values.at(id)));
    const auto positions = positionParams(handles_);
    for (std::size_t i = 0; i < positions.size(); ++i)
        setAt(positions[i], time, s.values.at(presets::positionKeys[2 * i]),
              s.values.at(presets::positionKeys[2 * i + 1]));
    handles_.savedPresetName->setValue(s.name);
    editBlockOpen = false;
    endEditBlock();
    handles_.presetStatus->setValue(kLoadedPrefix + s.name + kLoadedSuffix);
}

}  // namespace kinova
