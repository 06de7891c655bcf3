#include "presets/Defaults.h"

#include "plugin/catalogue/ParameterCatalogue.h"

namespace kinova::presets {

Snapshot defaults()
{
    Snapshot snapshot;
    for (const creative::Parameter& row : creative::parameters()) snapshot.values[row.id] = row.defaultValue;
    // The panel defaults of the four 2D offsets, in pixels from the frame centre.
    const double positions[positionKeys.size()] = {0.0, 80.0, 0.0, 0.0, 0.0, 120.0, 0.0, 120.0};
    for (size_t i = 0; i < positionKeys.size(); ++i) snapshot.values[positionKeys[i]] = positions[i];
    return snapshot;
}

}  // namespace kinova::presets
