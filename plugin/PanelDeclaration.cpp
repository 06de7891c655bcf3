// The per-row rule of the catalogue and the two companions it declares first.

#include "plugin/PanelDeclaration.h"

#include <cstring>

#include "engine/creative/BuiltinPresets.h"
#include "plugin/catalogue/AnimationSpeed.h"
#include "plugin/catalogue/PanelTables.h"
#include "plugin/catalogue/ParameterIds.h"

namespace kinova::creative {

namespace {

bool isRow(const Parameter& row, const char* id) { return std::strcmp(row.id, id) == 0; }

// A panel-only control: the host neither animates, stores nor undoes it, and it never re-renders.
template <class Descriptor>
void makeInterfaceOnly(Descriptor& d)
{
    d.setAnimates(false);
    d.setIsPersistant(false);
    d.setCanUndo(false);
    d.setEvaluateOnChange(false);
}

// The visible preset menu: the built-in presets in menu order over the hidden index order.
void declarePresetMenu(OFX::ImageEffectDescriptor& desc, OFX::PageParamDescriptor& page)
{
    OFX::ChoiceParamDescriptor* menu = desc.defineChoiceParam(ids::presetMenu);
    setAllLabels(*menu, "Preset");
    menu->setDefault(0);
    for (int presetIndex : presetMenuOrder) menu->appendOption(preset(presetIndex).name);
    makeInterfaceOnly(*menu);
    page.addChild(*menu);
}

void declareAnimationSpeed(OFX::ImageEffectDescriptor& desc, OFX::PageParamDescriptor& page, double arrivalDefault)
{
    OFX::DoubleParamDescriptor* speed = desc.defineDoubleParam(ids::animationSpeed);
    setAllLabels(*speed, "Vitesse de l'animation");
    speed->setDefault(animationSpeedForArrival(arrivalDefault));
    speed->setRange(kAnimationSpeedMin, kAnimationSpeedMax);
    speed->setDisplayRange(kAnimationSpeedMin, kAnimationSpeedMax);
    speed->setIncrement(0.01);
    speed->setHint(
        "Vers la droite : plus rapide. 0.05 = 10 s ; 10 = 0.05 s. Le timing effectif reste affiche en secondes.");
    makeInterfaceOnly(*speed);
    page.addChild(*speed);
}

// The thresholds work in thousandths whatever their range; otherwise wide ranges step by 1.
double incrementFor(const Parameter& row)
{
    if (isRow(row, ids::glowLow) || isRow(row, ids::glowHigh)) return 0.001;
    return row.maximum >= 100.0 ? 1.0 : 0.01;
}

}  // namespace

void declareCatalogueRow(OFX::ImageEffectDescriptor& desc, OFX::PageParamDescriptor& page, const GroupMap& groups,
                         const Parameter& row)
{
    if (isRow(row, ids::preset)) declarePresetMenu(desc, page);
    if (isRow(row, ids::arrival)) declareAnimationSpeed(desc, page, row.defaultValue);

    OFX::ValueParamDescriptor* param = nullptr;
    switch (row.kind) {
    case ParameterKind::Choice: {
        OFX::ChoiceParamDescriptor* choice = desc.defineChoiceParam(row.id);
        choice->setDefault(static_cast<int>(row.defaultValue));
        for (const std::string& option : row.options) choice->appendOption(option, "");
        param = choice;
        break;
    }
    case ParameterKind::Double: {
        OFX::DoubleParamDescriptor* value = desc.defineDoubleParam(row.id);
        value->setDefault(row.defaultValue);
        value->setRange(row.minimum, row.maximum);
        value->setDisplayRange(row.minimum, row.maximum);
        value->setIncrement(incrementFor(row));
        param = value;
        break;
    }
    default: {
        OFX::BooleanParamDescriptor* flag = desc.defineBooleanParam(row.id);
        flag->setDefault(row.defaultValue != 0.0);
        param = flag;
        break;
    }
    }
    setAllLabels(*param, row.label);
    param->setHint(row.hint);
    // Said outright: booleans and choices do not animate by the standard's default, and every catalogue
    // parameter is meant to take keys.
    param->setAnimates(true);
    // The user edits these two through presetMenu and animationSpeed; the host still keeps them.
    if (isRow(row, ids::preset) || isRow(row, ids::arrival)) param->setIsSecret(true);
    if (row.group[0] != '\0') param->setParent(*groups.at(row.group));
    page.addChild(*param);
}

}  // namespace kinova::creative
