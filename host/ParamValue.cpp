/*
 * Holds a parameter value as up to four numbers or a text, compares such values and prints them
 * for messages. A count of 0 marks a text when printing.
 */
#include "host/ParamValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kinova::host {

// Numbers after the fourth are dropped, which keeps the writes inside the array.
ParamValue::ParamValue(std::initializer_list<double> values)
{
    for (double v : values) {
        if (count == 4) break;
        numbers[count++] = v;
    }
}

// Compares exactly, with no tolerance, so a value containing NaN is not equal even to itself.
bool ParamValue::operator==(const ParamValue& other) const
{
    if (count != other.count || text != other.text) return false;
    for (int i = 0; i < count; ++i)
        if (numbers[i] != other.numbers[i]) return false;
    return true;
}

static std::string number(double v)
{
    char buffer[64];
    // NaN never equals the number read back, so it has to be handled before the loops that test
    // for that.
    if (!std::isfinite(v)) {
        std::snprintf(buffer, sizeof buffer, "%g", v);
        return buffer;
    }
    // The shortest text that reads back to the same double: plain decimals for everyday
    // magnitudes ("100", "0.7692307692307692"), an exponent only for the extremes.
    const double a = std::fabs(v);
    // For 0.25, two decimals are the first to read back exactly. A small value that needs more
    // than 17 decimals falls through to the next loop.
    if (a == 0 || (a >= 1e-5 && a < 1e15))
        for (int decimals = 0; decimals <= 17; ++decimals) {
            std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
            if (std::strtod(buffer, nullptr) == v) return buffer;
        }
    // Seventeen significant digits are enough to identify any double, so this loop finds a match.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
        if (std::strtod(buffer, nullptr) == v) return buffer;
    }
    return buffer;
}

std::string ParamValue::toString() const
{
    if (count == 0) return "\"" + text + "\"";
    if (count == 1) return number(numbers[0]);
    std::string out = "(";
    for (int i = 0; i < count; ++i) out += (i ? ", " : "") + number(numbers[i]);
    return out + ")";
}

}  // namespace kinova::host
