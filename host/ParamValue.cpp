#include "host/ParamValue.h"

#include <cstdio>

namespace kinova::host {

ParamValue::ParamValue(std::initializer_list<double> values) {
    for (double v : values) {
        if (count == 4) break;
        numbers[count++] = v;
    }
}

bool ParamValue::operator==(const ParamValue& other) const {
    if (count != other.count || text != other.text) return false;
    for (int i = 0; i < count; ++i)
        if (numbers[i] != other.numbers[i]) return false;
    return true;
}

static std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    // Prefer the shortest text that reads back to the same double.
    for (int digits = 1; digits < 17; ++digits) {
        char shorter[32];
        std::snprintf(shorter, sizeof shorter, "%.*g", digits, v);
        double back = 0;
        std::sscanf(shorter, "%lf", &back);
        if (back == v) return shorter;
    }
    return buffer;
}

std::string ParamValue::toString() const {
    if (count == 0) return "\"" + text + "\"";
    if (count == 1) return number(numbers[0]);
    std::string out = "(";
    for (int i = 0; i < count; ++i) out += (i ? ", " : "") + number(numbers[i]);
    return out + ")";
}

}  // namespace kinova::host
