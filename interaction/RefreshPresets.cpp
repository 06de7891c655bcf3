// Rebuilding the "My Presets" list from the preset folder.

#include "interaction/InteractionTexts.h"
#include "plugin/KinovaPlugin.h"
#include "plugin/PanelTexts.h"
#include "presets/PresetStore.h"

using namespace kinova::creative;

void KinovaPlugin::refreshPresets()
{
    savedPresets = kinova::presets::list(kinova::presets::readDirectories());
    savedPresetList->resetOptions();
    savedPresetList->appendOption(kNoSavedPreset);
    for (const kinova::presets::Snapshot& s : savedPresets) {
        const bool earlier = s.id.rfind(kEarlierVersionPrefix, 0) == 0;
        savedPresetList->appendOption(earlier ? s.name + kEarlierVersionSuffix : s.name);
    }
    savedPresetList->setValue(0);
}
