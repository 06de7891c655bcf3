/*
 * Builds a table that lets a test reach the members of a controls record by name, as plain
 * doubles. Each entry pairs a member's name, which doubles as its catalogue id, with a getter and
 * a setter. A test walks the table, looks up the row for an id and passes its own record to the
 * two functions, so the table holds no record state.
 */
#pragma once
// The fields of the creative controls read from catalogue rows (the 2D positions are parameters of
// the effect's own, not rows).

#include <array>

#include "RecordFields.h"
#include "engine/creative/Controls.h"

namespace kinova::testing {

inline const std::array<Field<creative::Controls>, 34>& creativeFields()
{
    using creative::Controls;
    // The size is written by hand and must match the entries: one too many fails to compile, while
    // one too few leaves a last entry whose id and function pointers are null.
    static const std::array<Field<Controls>, 34> fields = {
        KINOVA_RECORD_FIELD(Controls, preset),
        KINOVA_RECORD_FIELD(Controls, usage),
        KINOVA_RECORD_FIELD(Controls, material),
        KINOVA_RECORD_FIELD(Controls, pathEnabled),
        KINOVA_RECORD_FIELD(Controls, pathFollow),
        KINOVA_RECORD_FIELD(Controls, anticipation),
        KINOVA_RECORD_FIELD(Controls, anticipationAmount),
        KINOVA_RECORD_FIELD(Controls, anticipationDuration),
        KINOVA_RECORD_FIELD(Controls, arrival),
        KINOVA_RECORD_FIELD(Controls, amplitude),
        KINOVA_RECORD_FIELD(Controls, rebound),
        KINOVA_RECORD_FIELD(Controls, exitForce),
        KINOVA_RECORD_FIELD(Controls, exitSpeed),
        KINOVA_RECORD_FIELD(Controls, gelContinuous),
        KINOVA_RECORD_FIELD(Controls, gelForce),
        KINOVA_RECORD_FIELD(Controls, exitDuration),
        KINOVA_RECORD_FIELD(Controls, totalDuration),
        KINOVA_RECORD_FIELD(Controls, customStart),
        KINOVA_RECORD_FIELD(Controls, startSize),
        KINOVA_RECORD_FIELD(Controls, startAngle),
        KINOVA_RECORD_FIELD(Controls, endSize),
        KINOVA_RECORD_FIELD(Controls, endAngle),
        KINOVA_RECORD_FIELD(Controls, delay),
        KINOVA_RECORD_FIELD(Controls, margin),
        KINOVA_RECORD_FIELD(Controls, fit),
        KINOVA_RECORD_FIELD(Controls, movement),
        KINOVA_RECORD_FIELD(Controls, loopPeriod),
        KINOVA_RECORD_FIELD(Controls, loopAmount),
        KINOVA_RECORD_FIELD(Controls, deformation),
        KINOVA_RECORD_FIELD(Controls, deformationAmount),
        KINOVA_RECORD_FIELD(Controls, deformationSmooth),
        KINOVA_RECORD_FIELD(Controls, fade),
        KINOVA_RECORD_FIELD(Controls, workflow),
        KINOVA_RECORD_FIELD(Controls, progress),
    };
    // The array is static, so the reference stays valid after the call.
    return fields;
}

}  // namespace kinova::testing
