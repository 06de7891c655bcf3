#pragma once
// The fields of the plain records read from parameters, each named after the catalogue row it is
// read from, so tests can walk a record row by row: its defaults against the catalogue's, or one
// control changed at a time.

#include <stdexcept>
#include <string>
#include <vector>

#include "plugin/catalogue/Parameter.h"
#include "plugin/catalogue/ParameterCatalogue.h"

namespace kinova::testing {

// One field of Record, read and written as the catalogue holds values (booleans 0 or 1, choices
// the option index).
template <class Record>
struct Field {
    const char* id;
    double (*get)(const Record&);
    void (*set)(Record&, double);
};

// The row of the catalogue with this id; throws when there is none.
inline const creative::Parameter& catalogueRow(const std::string& id)
{
    static const std::vector<creative::Parameter> rows = creative::parameters();
    for (const creative::Parameter& row : rows)
        if (id == row.id) return row;
    throw std::logic_error("no catalogue row " + id);
}

}  // namespace kinova::testing

// A field named after its parameter: the member's name is the row's id.
#define KINOVA_RECORD_FIELD(Record, member)                                                   \
    ::kinova::testing::Field<Record>                                                          \
    {                                                                                         \
#member, [](const Record& r) { return static_cast<double>(r.member); },                     \
            [](Record& r, double v) { r.member = static_cast<decltype(Record::member)>(v); } \
    }
