// Every record read from parameters starts at the catalogue's defaults, and every catalogue row is
// read into one of them: a default changed in one place only, or a row no record reads, shows here.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CreativeFields.h"
#include "GlowFields.h"
#include "RecordFields.h"
#include "render/FrameControls.h"
#include "render/SourceTimeRule.h"

namespace kinova::render {
namespace {

using testing::catalogueRow;
using testing::Field;

// Record appears in no parameter that could deduce it, so callers must name it. `seen` gathers the
// ids across calls: each call adds its own, and the last loop of the test needs them all.
template <class Record, class Fields>
void expectCatalogueDefaults(const Fields& fields, std::set<std::string>& seen)
{
    const Record record{};
    for (const Field<Record>& field : fields) {
        SCOPED_TRACE(field.id);
        // Compared without tolerance: a default must be the catalogue's very value, not a rounded
        // one.
        EXPECT_EQ(field.get(record), catalogueRow(field.id).defaultValue);
        // insert() reports false for an id already present, whether an earlier record or this same
        // list brought it in.
        EXPECT_TRUE(seen.insert(field.id).second) << "read into two records";
    }
}

TEST(RecordDefaults, EveryRecordStartsAtTheCatalogueDefaultsAndEveryRowIsRead)
{
    // These lists are kept by hand. A catalogue row that gains a field in one of these records
    // must be added here too, or the loop at the end reports it as unread.
    const Field<fx::Shock> shock[] = {
        KINOVA_RECORD_FIELD(fx::Shock, shockEnabled),
        KINOVA_RECORD_FIELD(fx::Shock, shockTarget),
        KINOVA_RECORD_FIELD(fx::Shock, shockDuration),
        KINOVA_RECORD_FIELD(fx::Shock, shockForce),
        KINOVA_RECORD_FIELD(fx::Shock, shockWave),
        KINOVA_RECORD_FIELD(fx::Shock, shockSpeed),
        KINOVA_RECORD_FIELD(fx::Shock, shockCamera),
        KINOVA_RECORD_FIELD(fx::Shock, shockTremor),
        KINOVA_RECORD_FIELD(fx::Shock, shockX),
        KINOVA_RECORD_FIELD(fx::Shock, shockY),
        KINOVA_RECORD_FIELD(fx::Shock, shockWaveDuration),
        KINOVA_RECORD_FIELD(fx::Shock, shockTail),
    };
    const Field<PhysicalControls> physical[] = {
        KINOVA_RECORD_FIELD(PhysicalControls, radialBlur),
        KINOVA_RECORD_FIELD(PhysicalControls, radialAmount),
        KINOVA_RECORD_FIELD(PhysicalControls, chromaticAberration),
        KINOVA_RECORD_FIELD(PhysicalControls, chromaticAmount),
        KINOVA_RECORD_FIELD(PhysicalControls, physicalReaction),
        KINOVA_RECORD_FIELD(PhysicalControls, physicalRecovery),
    };
    const Field<FrameControls> frame[] = {
        KINOVA_RECORD_FIELD(FrameControls, motionBlur),
        KINOVA_RECORD_FIELD(FrameControls, shutterAngle),
        KINOVA_RECORD_FIELD(FrameControls, blurSamples),
        KINOVA_RECORD_FIELD(FrameControls, edgeMode),
    };
    const Field<SourceTimeFacts> stop[] = {
        KINOVA_RECORD_FIELD(SourceTimeFacts, stopMotion),
        KINOVA_RECORD_FIELD(SourceTimeFacts, stopScope),
        KINOVA_RECORD_FIELD(SourceTimeFacts, stopFps),
    };

    // One set for all six calls; a set for each would hide an id that two records share.
    std::set<std::string> seen;
    expectCatalogueDefaults<creative::Controls>(testing::creativeFields(), seen);
    expectCatalogueDefaults<fx::Glow>(testing::glowFields(), seen);
    expectCatalogueDefaults<fx::Shock>(shock, seen);
    expectCatalogueDefaults<PhysicalControls>(physical, seen);
    expectCatalogueDefaults<FrameControls>(frame, seen);
    expectCatalogueDefaults<SourceTimeFacts>(stop, seen);
    // The records inside the frame controls start where the stand-alone records do.
    const FrameControls controls;
    // FrameControls could give its glow member other initial values than fx::Glow has, which the
    // calls above would not notice. The fields are compared directly, since a second pass through
    // the helper would report every id as a duplicate.
    for (const auto& field : testing::glowFields()) EXPECT_EQ(field.get(controls.glow), field.get(fx::Glow{}));

    // A set holds an id once at most, so the count here is 0 or 1 and tells only whether the row
    // was read; double reads have already failed at the insert.
    for (const creative::Parameter& row : creative::parameters())
        EXPECT_EQ(seen.count(row.id), 1u) << row.id << " is read into no record";
}

}  // namespace
}  // namespace kinova::render
