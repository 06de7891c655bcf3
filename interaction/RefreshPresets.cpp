// Rebuilding the "My Presets" list from the preset folder.

#include "interaction/InteractionTexts.h"
#include "interaction/UpdatingScope.h"
#include "plugin/KinovaPlugin.h"
#include "plugin/PanelTexts.h"
#include "plugin/ParameterIds.h"
#include "presets/PresetStore.h"

using namespace kinova::creative;

void KinovaPlugin::refreshPresets()
{
    readPresetList();
    savedPresetList->setValue(0);
}

void KinovaPlugin::readPresetList()
{
    savedPresets = kinova::presets::list(kinova::presets::readDirectories());
    savedPresetList->resetOptions();
    savedPresetList->appendOption(kNoSavedPreset);
    for (const kinova::presets::Snapshot& s : savedPresets) {
        const bool earlier = s.id.rfind(kEarlierVersionPrefix, 0) == 0;
        savedPresetList->appendOption(earlier ? s.name + kEarlierVersionSuffix : s.name);
    }
}

void KinovaPlugin::settlePanel(const std::string& changing)
{
    if (!panelUnsettled) return;
    panelUnsettled = false;
    const UpdatingScope scope(updating);
    if (presetListUnreadable) presetStatus->setValue(kPresetListUnavailable);
    // The options were read again at creation, so an index the project kept may name another preset.
    if (changing != ids::savedPresetList && savedPresetList->getValue() != 0) savedPresetList->setValue(0);
}
