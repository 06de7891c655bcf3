// Rebuilding the "My Presets" list from the preset folder.

#include "interaction/InteractionTexts.h"
#include "interaction/actions/UpdatingScope.h"
#include "plugin/catalogue/PanelTexts.h"
#include "plugin/catalogue/ParameterIds.h"
#include "plugin/instance/KinovaPlugin.h"
#include "presets/PresetStore.h"

using namespace kinova::creative;

namespace kinova {

void KinovaPlugin::refreshPresets()
{
    readPresetList();
    handles_.savedPresetList->setValue(0);
}

void KinovaPlugin::readPresetList()
{
    savedPresets = kinova::presets::list(kinova::presets::readDirectories());
    handles_.savedPresetList->resetOptions();
    handles_.savedPresetList->appendOption(kNoSavedPreset);
    for (const kinova::presets::Snapshot& s : savedPresets) {
        const bool earlier = s.id.rfind(kEarlierVersionPrefix, 0) == 0;
        handles_.savedPresetList->appendOption(earlier ? s.name + kEarlierVersionSuffix : s.name);
    }
}

void KinovaPlugin::settlePanel(const std::string& changing)
{
    if (!panelUnsettled) return;
    panelUnsettled = false;
    const UpdatingScope scope(updating);
    if (presetListUnreadable) handles_.presetStatus->setValue(kPresetListUnavailable);
    // The options were read again at creation, so an index the project kept may name another preset.
    if (changing != ids::savedPresetList && handles_.savedPresetList->getValue() != 0)
        handles_.savedPresetList->setValue(0);
}

}  // namespace kinova
