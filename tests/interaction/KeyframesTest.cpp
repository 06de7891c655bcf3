// What the user can keyframe: every engine parameter, booleans and choices included, and none of the
// panel-only controls.

#include <string>

#include "EffectHost.h"
#include "plugin/catalogue/ParameterCatalogue.h"

namespace kinova::interaction::testing {
namespace {

// Checks which parameters accept keyframes by asking a live instance of the effect. The engine
// side walks the whole catalogue, so a new row is covered without a change here; the panel side is
// a fixed list of names that has to be kept by hand.
class Keyframes : public EffectHost {
protected:
    void SetUp() override
    {
        EffectHost::SetUp();
        start();
    }
};

TEST_F(Keyframes, EveryCatalogueParameterTakesKeys)
{
    for (const creative::Parameter& row : creative::parameters()) {
        SCOPED_TRACE(row.id);
        EXPECT_TRUE(instance->param(row.id).animates());
        // The key's value must have the parameter's own type. The catalogue holds a choice's
        // default as a number, hence the cast to int; a boolean simply gets true.
        const host::ParamValue value = row.kind == creative::ParameterKind::Boolean ? host::ParamValue(true)
                                       : row.kind == creative::ParameterKind::Choice
                                           ? host::ParamValue(static_cast<int>(row.defaultValue))
                                           : host::ParamValue(row.defaultValue);
        EXPECT_EQ(instance->setKey(row.id, 12, value), kOfxStatOK);
    }
}

TEST_F(Keyframes, PanelOnlyControlsDoNotAnimate)
{
    for (const char* id : {"presetMenu", "animationSpeed", "savedPresetList", "savedPresetName", "presetStatus",
                           "timingSummary", "departureSummary"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(instance->param(id).animates());
    }
}

}  // namespace
}  // namespace kinova::interaction::testing
