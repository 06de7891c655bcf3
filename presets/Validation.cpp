/*
 * Checks a snapshot against the parameter catalogue and completes it from the defaults. The keys
 * of the defaults are the accepted ones, and the first failed check throws, so a returned snapshot
 * has passed them all and has a value for each default key.
 */
#include "presets/Validation.h"

#include <cmath>
#include <stdexcept>

#include "plugin/catalogue/ParameterCatalogue.h"
#include "presets/Defaults.h"

namespace kinova::presets {

namespace {

constexpr size_t kMaximumNameBytes = 240;
// The range of the panel's 2D offsets, in pixels from the frame centre.
constexpr double kMaximumPosition = 32768.0;

bool isWhole(double v) { return std::floor(v) == v; }

bool acceptsValue(const creative::Parameter& row, double v)
{
    switch (row.kind) {
    case creative::ParameterKind::Choice:
        // Three options accept 0, 1 and 2. Subtracting as double makes an empty list give -1,
        // which accepts nothing, where size_t would wrap.
        return v >= 0.0 && v <= static_cast<double>(row.options.size()) - 1.0 && isWhole(v);
    case creative::ParameterKind::Boolean: return v >= row.minimum && v <= row.maximum && isWhole(v);
    case creative::ParameterKind::Double: return v >= row.minimum && v <= row.maximum;
    }
    return false;
}

}  // namespace

Snapshot validate(Snapshot s)
{
    if (s.name.empty() || s.name.size() > kMaximumNameBytes)
        throw std::runtime_error("Nom requis (240 octets maximum).");
    for (char c : s.name) {
        // Where char is signed, UTF-8 bytes from 0x80 up would compare as negative and be refused
        // without the cast.
        if (static_cast<unsigned char>(c) < 0x20) throw std::runtime_error("Nom de preset invalide.");
    }

    Snapshot result = defaults();
    for (const auto& [key, value] : s.values) {
        // NaN has to be stopped here: the fabs comparison for positions below is false for it and
        // would let it through.
        if (result.values.count(key) == 0 || !std::isfinite(value))
            throw std::runtime_error("Parametre de preset invalide.");
    }
    for (const creative::Parameter& row : creative::parameters()) {
        auto found = s.values.find(row.id);
        if (found != s.values.end() && !acceptsValue(row, found->second))
            throw std::runtime_error("Valeur hors limites dans le preset.");
    }
    for (const char* key : positionKeys) {
        auto found = s.values.find(key);
        if (found != s.values.end() && std::fabs(found->second) > kMaximumPosition)
            throw std::runtime_error("Position hors limites.");
    }

    // Keys the snapshot leaves out keep their default value.
    for (const auto& [key, value] : s.values) result.values[key] = value;
    result.id = std::move(s.id);
    result.name = std::move(s.name);
    return result;
}

}  // namespace kinova::presets
