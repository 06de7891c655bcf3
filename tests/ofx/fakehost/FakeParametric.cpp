// The test host's parametric parameter suite: curves of control points, evaluated linearly between
// them and held outside; a curve without points is the identity. Time is ignored.

#include <algorithm>

#include "FakeHost.h"
#include "ofxParametricParam.h"

namespace fakehost {

namespace {

using Curve = std::vector<std::pair<double, double>>;

// The curve of a parametric parameter, or null for another parameter or a curve it lacks.
Curve* curveOf(OfxParamHandle handle, int index)
{
    // A handle is the address of a Param and is cast back unchecked, so only null and parameters
    // of another type are caught here. A wrong type or index ends as kOfxStatErrBadIndex in the
    // callers.
    Param* p = reinterpret_cast<Param*>(handle);
    if (!p || p->type != kOfxParamTypeParametric) return nullptr;
    const int n = p->props.getInt(kOfxParamPropParametricDimension);
    if (index < 0 || index >= n) return nullptr;
    // Curves come into being on first access, sized from the dimension property as it stands now.
    // With dimension 3 and no curves yet, asking for index 1 creates three empty ones. Growing may
    // move the curves, so the returned pointer is only for use within one call.
    if (p->curves.size() < static_cast<std::size_t>(n)) p->curves.resize(n);
    return &p->curves[index];
}

// The sort is stable, so points sharing a position keep the order in which they were added.
void sortByPosition(Curve& c) { std::stable_sort(c.begin(), c.end(), [](auto& a, auto& b) { return a.first < b.first; }); }

OfxStatus getValue(OfxParamHandle param, int curve, OfxTime, double position, double* value)
{
    Curve* c = curveOf(param, curve);
    if (!c || !value) return kOfxStatErrBadIndex;
    if (c->empty()) {
        *value = position;
        return kOfxStatOK;
    }
    // The first point at or beyond the position; this relies on the curve being sorted.
    auto after = std::find_if(c->begin(), c->end(), [&](auto& p) { return p.first >= position; });
    if (after == c->begin()) *value = after->second;
    else if (after == c->end()) *value = c->back().second;
    else {
        auto before = std::prev(after);
        // The point before lies strictly below the position and the one after does not, so the
        // divisor is never zero. Between (0, 0) and (1, 2), position 0.25 gives f = 0.25 and the
        // value 0.5.
        const double f = (position - before->first) / (after->first - before->first);
        *value = before->second + (after->second - before->second) * f;
    }
    return kOfxStatOK;
}

OfxStatus countPoints(OfxParamHandle param, int curve, double, int* n)
{
    Curve* c = curveOf(param, curve);
    if (!c || !n) return kOfxStatErrBadIndex;
    *n = static_cast<int>(c->size());
    return kOfxStatOK;
}

OfxStatus nthPoint(OfxParamHandle param, int curve, double, int nth, double* key, double* value)
{
    Curve* c = curveOf(param, curve);
    if (!c || nth < 0 || nth >= static_cast<int>(c->size()) || !key || !value) return kOfxStatErrBadIndex;
    *key = (*c)[nth].first;
    *value = (*c)[nth].second;
    return kOfxStatOK;
}

OfxStatus setNthPoint(OfxParamHandle param, int curve, double, int nth, double key, double value, bool)
{
    Curve* c = curveOf(param, curve);
    if (!c || nth < 0 || nth >= static_cast<int>(c->size())) return kOfxStatErrBadIndex;
    (*c)[nth] = {key, value};
    // A new position can move the point, so index nth may name a different point after this call.
    sortByPosition(*c);
    return kOfxStatOK;
}

OfxStatus addPoint(OfxParamHandle param, int curve, double, double key, double value, bool)
{
    Curve* c = curveOf(param, curve);
    if (!c) return kOfxStatErrBadIndex;
    // A point at an occupied position is added beside the old one, not in its place.
    c->emplace_back(key, value);
    sortByPosition(*c);
    return kOfxStatOK;
}

OfxStatus deletePoint(OfxParamHandle param, int curve, int nth)
{
    Curve* c = curveOf(param, curve);
    if (!c || nth < 0 || nth >= static_cast<int>(c->size())) return kOfxStatErrBadIndex;
    c->erase(c->begin() + nth);
    return kOfxStatOK;
}

OfxStatus deleteAll(OfxParamHandle param, int curve)
{
    Curve* c = curveOf(param, curve);
    if (!c) return kOfxStatErrBadIndex;
    c->clear();
    return kOfxStatOK;
}

// The table is filled by position, so the order must follow the suite's declaration.
const OfxParametricParameterSuiteV1 kSuite = {getValue, countPoints, nthPoint, setNthPoint,
                                               addPoint, deletePoint, deleteAll};

}  // namespace

const OfxParametricParameterSuiteV1* parametricSuite() { return &kSuite; }

}  // namespace fakehost
