#pragma once
// One parameter, descriptor or instance: its properties and, on an instance, its value curve
// (a constant value, or keys interpolated linearly for numbers and stepwise for the rest).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/ParamTypes.h"
#include "host/ParamValue.h"
#include "host/PropertySet.h"
#include "ofxParam.h"

namespace kinova::host {

class ParamSet;

class Param {
public:
    Param(ParamSet& owner, const ParamTypeInfo& type, const std::string& name);
    ~Param();
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    OfxParamHandle handle() const;
    static Param* fromHandle(OfxParamHandle handle);

    ParamSet& owner() const { return owner_; }
    const std::string& name() const { return name_; }
    const std::string& type() const { return typeName_; }
    ValueKind kind() const { return type_->kind; }
    int components() const { return type_->components; }
    PropertySet& props() { return props_; }
    const PropertySet& props() const { return props_; }
    // Parameters of an effect instance hold values; descriptors only properties.
    bool isInstance() const;
    bool animates() const;

    // Values, under the owner's value lock. valueAt interpolates between keys and holds the
    // first and last key outside them.
    void resetToDefault();
    ParamValue defaultValue() const;
    ParamValue constant() const;
    ParamValue valueAt(double time) const;
    int numKeys() const;
    std::vector<double> keyTimes() const;
    // Sets the constant value; the keys, if any, stay.
    void setConstant(const ParamValue& value);
    // Adds or replaces the key at time.
    void setKey(double time, const ParamValue& value);
    bool hasKeyAt(double time) const;
    // False when no key lies at time. Removing the last key keeps its value as the constant.
    bool deleteKey(double time);
    // The constant becomes the value at keepTime.
    void deleteAllKeys(double keepTime);
    // Copies the value and the keys of from (times shifted by offset, keys limited to range).
    void copyFrom(const Param& from, double offset, const OfxRangeD* range);
    // The nth key time, or false when there is no such key.
    bool keyTime(unsigned nth, double* time) const;
    // The key index by the suite's rule: direction 0 the key at time, < 0 the last key before,
    // > 0 the first key after. -1 when there is none.
    int keyIndex(double time, int direction) const;

    // The text of a string or custom parameter at time; the pointer stays valid until the
    // parameter changes.
    const char* textAt(double time) const;
    // Slope and area of a double parameter's curve, per component.
    double derivative(double time, int component) const;
    double integral(double time1, double time2, int component) const;

    // Makes a value fit the type: the component count, 0/1 for booleans, whole numbers for
    // integers and choices, an option's enumeration string for string choices. Throws HostError
    // when it cannot.
    ParamValue normalise(const ParamValue& value) const;
    // String choice: whether text is one of the options' enumeration strings (any text while
    // the parameter has no options).
    bool isOption(const std::string& text) const;

    // Parametric parameters: the control points (position, value) of each curve, kept sorted by
    // position, the same at every time.
    struct ControlPoint {
        double key;
        double value;
    };
    // kOfxParamPropParametricDimension; 0 for other types.
    int curveCount() const;
    std::vector<ControlPoint> controlPoints(int curve) const;
    // Linear between control points, held beyond the first and the last, 0 on a curve without any.
    double curveValue(int curve, double position) const;
    // Each false when the curve has no point nth.
    bool setControlPoint(int curve, int nth, double key, double value);
    bool deleteControlPoint(int curve, int nth);
    // A point at the position of an existing one replaces it.
    void addControlPoint(int curve, double key, double value);
    void deleteAllControlPoints(int curve);
    // An instance's curves start as its descriptor's.
    void copyCurvesFrom(const Param& descriptor);

private:
    ParamValue interpolate(double time) const;  // caller holds the lock
    ParamValue customInterpolate(double time, const ParamValue& before, double t0, const ParamValue& after,
                                 double t1) const;
    void changed();  // caller holds the lock

    ParamSet& owner_;
    const ParamTypeInfo* type_;
    std::string typeName_;
    std::string name_;
    PropertySet props_;
    ParamValue constant_;
    std::map<double, ParamValue> keys_;
    std::map<int, std::vector<ControlPoint>> curves_;
    // Texts made by a custom interpolation, kept alive for the pointers handed out.
    mutable std::map<double, std::string> interpolatedTexts_;
};

}  // namespace kinova::host
