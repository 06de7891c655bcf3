#pragma once
// A host property set for tests: typed, dimensioned values, strict (only declared names) or open.

#include <map>
#include <string>
#include <vector>

#include "ofxProperty.h"

namespace fakehost {

struct Property {
    char type = 's';  // 'i', 'd', 's' or 'p'
    std::vector<int> ints;
    std::vector<double> doubles;
    std::vector<std::string> strings;
    std::vector<void*> pointers;

    int dimension() const;
    void resize(int n);
};

class PropertySet {
public:
    explicit PropertySet(bool strict = false) : strict(strict) {}

    OfxPropertySetHandle handle() { return reinterpret_cast<OfxPropertySetHandle>(this); }
    static PropertySet* from(OfxPropertySetHandle h) { return reinterpret_cast<PropertySet*>(h); }

    // Declares a property with its default values (its dimension is their count).
    void declareInts(const std::string& name, std::vector<int> values);
    void declareDoubles(const std::string& name, std::vector<double> values);
    void declareStrings(const std::string& name, std::vector<std::string> values);
    void declarePointer(const std::string& name);
    void remove(const std::string& name) { props.erase(name); }
    bool has(const std::string& name) const { return props.count(name) != 0; }

    // Test accessors; they throw std::out_of_range for unknown names or indices.
    int dim(const std::string& name) const;
    int getInt(const std::string& name, int i = 0) const;
    double getDouble(const std::string& name, int i = 0) const;
    std::string getString(const std::string& name, int i = 0) const;
    void* getPointer(const std::string& name, int i = 0) const;
    std::vector<std::string> strings(const std::string& name) const;
    void setInt(const std::string& name, int v, int i = 0);
    void setDouble(const std::string& name, double v, int i = 0);
    void setString(const std::string& name, const std::string& v, int i = 0);
    void setPointer(const std::string& name, void* v, int i = 0);

    bool strict;
    std::map<std::string, Property> props;
    // What propReset restores, for declared properties.
    std::map<std::string, Property> defaults;
};

// The property suite over PropertySet handles.
const OfxPropertySuiteV1* propertySuite();

}  // namespace fakehost
