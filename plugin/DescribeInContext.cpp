// The describe-in-context action: clips, the page, the groups and every parameter of the panel.
// The context is not consulted: every context declares the same set.

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin/KinovaFactory.h"
#include "plugin/PanelDeclaration.h"
#include "plugin/catalogue/PanelTables.h"
#include "plugin/catalogue/PanelTexts.h"
#include "plugin/catalogue/ParameterCatalogue.h"
#include "plugin/catalogue/ParameterIds.h"

using namespace kinova::creative;

namespace {

// Declares the clips and the whole parameter panel on the host's descriptor, mostly from tables.
// describeInContext() drives the order, and the helpers each define one parameter or a small set.
// They share a GroupMap from bare group id to descriptor, which declareGroup() fills and later
// rows read with at(), so a group must be declared before anything placed in it. The order of the
// calls also sets the order in which children are added to the page.
const ParameterGroup& groupRow(const char* id)
{
    // The ids are C strings, so one side is wrapped in std::string to compare text rather than
    // addresses.
    for (const ParameterGroup& g : parameterGroups)
        if (std::string(g.id) == id) return g;
    throw std::logic_error("Unknown OFX group");
}

OFX::GroupParamDescriptor* declareGroup(OFX::ImageEffectDescriptor& desc, GroupMap& groups, const ParameterGroup& row)
{
    // The host sees the prefixed name, while the map is keyed by the bare id that the tables use.
    OFX::GroupParamDescriptor* group = desc.defineGroupParam(std::string(kGroupPrefix) + row.id);
    setAllLabels(*group, row.label);
    group->setOpen(false);
    // at() throws if the parent is not in the map yet, so in parameterGroups a parent must stand
    // before its children.
    if (row.parent[0] != '\0') group->setParent(*groups.at(row.parent));
    groups[row.id] = group;
    return group;
}

// A read-only line of text the plug-in writes: a summary or a status.
OFX::StringParamDescriptor* declareLabelString(OFX::ImageEffectDescriptor& desc, const char* name, const char* label)
{
    OFX::StringParamDescriptor* text = desc.defineStringParam(name);
    setAllLabels(*text, label);
    text->setStringType(OFX::eStringTypeLabel);
    text->setAnimates(false);
    // The text is output only, so writing it must not trigger a new render.
    text->setEvaluateOnChange(false);
    return text;
}

// The button comes back without parent, hint or page entry; the caller adds these.
OFX::PushButtonParamDescriptor* declareButton(OFX::ImageEffectDescriptor& desc, const char* name, const char* label)
{
    OFX::PushButtonParamDescriptor* button = desc.definePushButtonParam(name);
    setAllLabels(*button, label);
    return button;
}

void declarePresetManagement(OFX::ImageEffectDescriptor& desc, OFX::PageParamDescriptor& page,
                             const OFX::GroupParamDescriptor& group)
{
    OFX::ChoiceParamDescriptor* list = desc.defineChoiceParam(ids::savedPresetList);
    setAllLabels(*list, "My Presets");
    // Index 0 is the kNoSavedPreset entry, which must therefore stay the first option appended.
    list->setDefault(0);
    // The declared state only: the instance lists the presets found on disk.
    list->appendOption(kNoSavedPreset);
    list->appendOption("Rotative Elastic");
    list->setAnimates(false);
    list->setEvaluateOnChange(false);
    list->setHint(
        "Aucun conserve les reglages actuels sans charger de preset. Les presets ne copient ni le texte "
        "Fusion, ni le cadrage Video, ni les keyframes.");

    OFX::StringParamDescriptor* name = desc.defineStringParam(ids::savedPresetName);
    setAllLabels(*name, "Nom du preset");
    name->setDefault("Mon preset");
    name->setAnimates(false);
    name->setEvaluateOnChange(false);

    OFX::PushButtonParamDescriptor* save = declareButton(desc, ids::savePreset, "Memoriser ce preset");
    OFX::PushButtonParamDescriptor* load = declareButton(desc, ids::loadPreset, "Recharger le preset");
    OFX::PushButtonParamDescriptor* refresh = declareButton(desc, ids::refreshPresets, "Actualiser My Presets");

    OFX::StringParamDescriptor* status = declareLabelString(desc, ids::presetStatus, "Memoire");
    status->setDefault(kPresetStatusNone);

    // The list type is spelled out because the pointers have different types and a bare braced
    // list could not deduce a common one. Its order is the order on the page.
    for (OFX::ParamDescriptor* p :
         std::initializer_list<OFX::ParamDescriptor*>{list, name, save, load, refresh, status}) {
        p->setParent(group);
        page.addChild(*p);
    }
}

// One row per 2D offset parameter: x and y are its default, and group is a bare id that must
// already be in the GroupMap when declareOffset() runs.
struct OffsetRow {
    const char* name;
    const char* label;
    double x;
    double y;
    const char* group;
    const char* hint;
};

constexpr const char* kPositionHint =
    "0,0 conserve le cadrage video. Croix START/END dans le viewer ; X vers la droite, Y vers le haut.";
constexpr const char* kCurveHint =
    "Decalage de la poignee depuis le trajet droit. Modifiable dans le viewer ou avec ces valeurs.";

// Y points up, so by default the move starts 80 px above its end point, and an end offset of 0,0
// keeps the video framing.
const OffsetRow kOffsets[] = {
    {ids::startPosition, "Depart - offset (px)", 0.0, 80.0, groupIds::placement, kPositionHint},
    {ids::endPosition, "Arrivee - offset (px)", 0.0, 0.0, groupIds::placement, kPositionHint},
    {ids::pathControl1, "Courbe 1 (px)", 0.0, 120.0, groupIds::path, kCurveHint},
    {ids::pathControl2, "Courbe 2 (px)", 0.0, 120.0, groupIds::path, kCurveHint},
};

// Pixel offsets from the frame centre: a wide range, a display range for ordinary frames.
void declareOffset(OFX::ImageEffectDescriptor& desc, OFX::PageParamDescriptor& page, const GroupMap& groups,
                   const OffsetRow& row)
{
    OFX::Double2DParamDescriptor* offset = desc.defineDouble2DParam(row.name);
    setAllLabels(*offset, row.label);
    offset->setDoubleType(OFX::eDoubleTypePlain);
    offset->setDefault(row.x, row.y);
    offset->setRange(-32768.0, -32768.0, 32768.0, 32768.0);
    // The display range only guides the host's controls; values beyond 2000 px remain valid up to
    // the hard range above.
    offset->setDisplayRange(-2000.0, -2000.0, 2000.0, 2000.0);
    offset->setHint(row.hint);
    offset->setParent(*groups.at(row.group));
    page.addChild(*offset);
}

}  // namespace

void KinovaFactory::describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum)
{
    const std::vector<Parameter> catalogue = parameters();
    // The ids are checked before the first define call, while the descriptor is still untouched.
    validateDescriptorIds(catalogue);

    OFX::ClipDescriptor* source = desc.defineClip(kOfxImageEffectSimpleSourceClipName);
    source->addSupportedComponent(OFX::ePixelComponentRGBA);
    // Repeats on the clip the temporal access that describe() sets for the effect, since frames at
    // other times are read from this clip.
    source->setTemporalClipAccess(true);
    source->setSupportsTiles(false);

    OFX::ClipDescriptor* output = desc.defineClip(kOfxImageEffectOutputClipName);
    output->addSupportedComponent(OFX::ePixelComponentRGBA);
    output->setSupportsTiles(false);

    OFX::PageParamDescriptor* page = desc.definePageParam(kPageName);
    GroupMap groups;

    // Declared ahead of the group loop so that the presets lead the panel. The map is still empty
    // here, so this group's row must have no parent.
    declarePresetManagement(desc, *page, *declareGroup(desc, groups, groupRow(groupIds::myPresets)));

    // First pass: rows with an empty group id sit at the top level. The preset and arrival rows
    // also bring in their visible companions, presetMenu and animationSpeed, just before
    // themselves.
    for (const Parameter& row : catalogue)
        if (row.group[0] == '\0') declareCatalogueRow(desc, *page, groups, row);

    // Gets no parent, so it stays at the top level, right after the ungrouped rows.
    page->addChild(*declareLabelString(desc, ids::timingSummary, "Timing effectif"));

    // The count test skips the presets group declared above, which would otherwise be defined
    // twice under the same name.
    for (const ParameterGroup& row : parameterGroups)
        if (groups.count(row.id) == 0) declareGroup(desc, groups, row);

    // Second pass: it has to wait for the loop above, because declareCatalogueRow() looks up the
    // row's group with at() and would throw for one not yet declared.
    for (const Parameter& row : catalogue)
        if (row.group[0] != '\0') declareCatalogueRow(desc, *page, groups, row);

    // Run after the grouped rows, so within the placement and path groups the offsets are added
    // behind the catalogue's own parameters.
    for (const OffsetRow& row : kOffsets) declareOffset(desc, *page, groups, row);

    OFX::StringParamDescriptor* departure = declareLabelString(desc, ids::departureSummary, "Depart effectif");
    departure->setParent(*groups.at(groupIds::placement));
    page->addChild(*departure);

    OFX::PushButtonParamDescriptor* resetBase = declareButton(desc, ids::resetBase, "Arrivee = cadrage video");
    resetBase->setHint("Reinitialise uniquement l'offset final, la taille finale a 100 % et l'angle final a 0.");
    resetBase->setParent(*groups.at(groupIds::placement));
    page->addChild(*resetBase);

    OFX::PushButtonParamDescriptor* refreshTiming = declareButton(desc, ids::refreshTiming, "Actualiser le resume");
    refreshTiming->setHint(
        "Seulement pour le resume si Resolve n'a pas notifie un trim. Le rendu est toujours "
        "recalcule sans Apply.");
    // The button sits in the timing group, although the timing summary it refers to is at the top
    // level.
    refreshTiming->setParent(*groups.at(groupIds::timing));
    page->addChild(*refreshTiming);
}
