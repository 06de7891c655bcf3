#pragma once
// One parameter value as the host API passes it: up to four numbers (ints, booleans and choice
// indices are held exactly as doubles) or a text for string and custom parameters.

#include <array>
#include <initializer_list>
#include <string>

namespace kinova::host {

struct ParamValue {
    std::array<double, 4> numbers{};
    int count = 0;  // numbers in use; 0 for a text value
    std::string text;

    ParamValue() = default;
    ParamValue(double v) : count(1) { numbers[0] = v; }
    ParamValue(int v) : count(1) { numbers[0] = v; }
    ParamValue(bool v) : count(1) { numbers[0] = v ? 1 : 0; }
    ParamValue(std::initializer_list<double> values);
    ParamValue(const char* v) : text(v ? v : "") {}
    ParamValue(std::string v) : text(std::move(v)) {}

    double operator[](int i) const { return numbers[i]; }
    bool isText() const { return count == 0; }
    bool operator==(const ParamValue& other) const;
    bool operator!=(const ParamValue& other) const { return !(*this == other); }
    // "0.5", "(1, 2)" or "\"text\"", for messages and the panel listing.
    std::string toString() const;
};

}  // namespace kinova::host
