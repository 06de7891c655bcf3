/*
 * Exposes the glow record as a table of named getters and setters working in doubles, so one loop
 * in a test can compare or change its members without naming them.
 */
#pragma once
// Every field of the glow record, one per glow parameter.

#include <array>

#include "RecordFields.h"
#include "fx/Glow.h"

namespace kinova::testing {

inline const std::array<Field<fx::Glow>, 22>& glowFields()
{
    using fx::Glow;
    // Built once, on the first call. Renaming a member here also changes the id looked up in the
    // catalogue, since the macro turns the member's name into the string; the two must stay equal.
    static const std::array<Field<Glow>, 22> fields = {
        KINOVA_RECORD_FIELD(Glow, glow),          KINOVA_RECORD_FIELD(Glow, glowOnly),
        KINOVA_RECORD_FIELD(Glow, glowTint),      KINOVA_RECORD_FIELD(Glow, glowProcessA),
        KINOVA_RECORD_FIELD(Glow, glowChannel),   KINOVA_RECORD_FIELD(Glow, glowMode),
        KINOVA_RECORD_FIELD(Glow, glowComposite), KINOVA_RECORD_FIELD(Glow, glowTintMode),
        KINOVA_RECORD_FIELD(Glow, glowLow),       KINOVA_RECORD_FIELD(Glow, glowHigh),
        KINOVA_RECORD_FIELD(Glow, glowExposure),  KINOVA_RECORD_FIELD(Glow, glowRadius),
        KINOVA_RECORD_FIELD(Glow, glowSoftness),  KINOVA_RECORD_FIELD(Glow, glowSaturation),
        KINOVA_RECORD_FIELD(Glow, glowRed),       KINOVA_RECORD_FIELD(Glow, glowGreen),
        KINOVA_RECORD_FIELD(Glow, glowBlue),      KINOVA_RECORD_FIELD(Glow, glowGain),
        KINOVA_RECORD_FIELD(Glow, glowOpacity),   KINOVA_RECORD_FIELD(Glow, glowProcessR),
        KINOVA_RECORD_FIELD(Glow, glowProcessG),  KINOVA_RECORD_FIELD(Glow, glowProcessB),
    };
    return fields;
}

}  // namespace kinova::testing
