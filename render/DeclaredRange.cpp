#include "render/DeclaredRange.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "plugin/catalogue/ParameterCatalogue.h"

namespace kinova::render {

double withinDeclaredRange(const char* id, double value)
{
    // Built once and only read afterwards, so renders on any thread share it without a lock.
    static const std::vector<creative::Parameter> rows = creative::parameters();
    for (const creative::Parameter& row : rows) {
        if (std::strcmp(row.id, id) != 0) continue;
        if (std::isnan(value)) return row.defaultValue;
        return std::clamp(value, row.minimum, row.maximum);
    }
    return value;
}

}  // namespace kinova::render
