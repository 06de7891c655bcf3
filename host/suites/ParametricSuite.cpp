// The parametric parameter suite: the curves of a parametric parameter, on descriptors (where a
// plug-in sets their default control points) and on instances. The host keeps one set of
// control points for all times, as it says in kOfxParamHostPropSupportsParametricAnimation.

#include "host/Diagnostics.h"
#include "host/Effect.h"
#include "host/Host.h"
#include "host/Instance.h"
#include "host/Param.h"
#include "host/ParamSet.h"
#include "host/suites/Suites.h"

namespace kinova::host::suites {
namespace {

// The parametric parameter and one of its curves, or the refusal status.
OfxStatus curveOf(OfxParamHandle handle, int curve, const char* call, Param** out)
{
    // Unlike valueParam in the parameter suite, this does not ask for an instance, since
    // descriptors take control points too. The out pointer is written only on success.
    Param* p = Param::fromHandle(handle);
    if (!p) return kOfxStatErrBadHandle;
    if (p->kind() != ValueKind::Parametric) {
        p->owner().owner().diagnostics().note(std::string(call) + " on '" + p->name() + "', which is not parametric");
        return kOfxStatErrBadHandle;
    }
    // Valid curves run from 0 to curveCount() - 1: with three curves, 2 passes while 3 and -1 are
    // noted and refused.
    if (curve < 0 || curve >= p->curveCount()) {
        p->owner().owner().diagnostics().note(std::string(call) + " on curve " + std::to_string(curve) + " of '" +
                                              p->name() + "', which has " + std::to_string(p->curveCount()));
        return kOfxStatErrBadIndex;
    }
    *out = p;
    return kOfxStatOK;
}

// Runs an edit of the curves, with the notification the standard asks of a plug-in's edit on
// an instance.
template <class Edit>
OfxStatus editCurve(Param& p, const char* call, Edit&& edit)
{
    // Null on a descriptor, where the edit runs directly, with no admission and no notification.
    Instance* instance = p.owner().owner().asInstance();
    if (instance)
        if (OfxStatus s = instance->admitPluginEdit(p, call); s != kOfxStatOK) return s;
    // The edit runs only once admitted. Its false result is taken to mean a bad index, and
    // returning here keeps a failed edit from being reported as a change.
    if (!edit()) return kOfxStatErrBadIndex;
    if (instance) instance->pluginEdited(p, instance->host().time());
    return kOfxStatOK;
}

// The time argument is unnamed because it has no effect: the same control points answer at any
// time.
OfxStatus getValue(OfxParamHandle param, int curve, OfxTime, double position, double* value)
{
    Param* p = nullptr;
    if (OfxStatus s = curveOf(param, curve, "parametricParamGetValue", &p); s != kOfxStatOK) return s;
    if (!value) return kOfxStatErrValue;
    *value = p->curveValue(curve, position);
    return kOfxStatOK;
}

OfxStatus getNControlPoints(OfxParamHandle param, int curve, double, int* count)
{
    Param* p = nullptr;
    if (OfxStatus s = curveOf(param, curve, "parametricParamGetNControlPoints", &p); s != kOfxStatOK) return s;
    // Checked after curveOf, so a bad handle or curve takes precedence over a null pointer.
    if (!count) return kOfxStatErrValue;
    *count = static_cast<int>(p->controlPoints(curve).size());
    return kOfxStatOK;
}

OfxStatus getNthControlPoint(OfxParamHandle param, int curve, double, int nth, double* key, double* value)
{
    Param* p = nullptr;
    if (OfxStatus s = curveOf(param, curve, "parametricParamGetNthControlPoint", &p); s != kOfxStatOK) return s;
    // Both outputs are required, unlike the optional ones of paramGetHandle.
    if (!key || !value) return kOfxStatErrValue;
    const auto points = p->controlPoints(curve);
    // The size is cast to int so that the comparison stays signed. On a curve with no points every
    // index is refused; with two points, 0 and 1 pass.
    if (nth < 0 || nth >= static_cast<int>(points.size())) return kOfxStatErrBadIndex;
    *key = points[nth].key;
    *value = points[nth].value;
    return kOfxStatOK;
}

// The time and the final flag are ignored. The range of nth is not checked here: setControlPoint
// reports it by returning false, which editCurve turns into kOfxStatErrBadIndex.
OfxStatus setNthControlPoint(OfxParamHandle param, int curve, double, int nth, double key, double value, bool)
{
    Param* p = nullptr;
    if (OfxStatus s = curveOf(param, curve, "parametricParamSetNthControlPoint", &p); s != kOfxStatOK) return s;
    return editCurve(*p, "parametricParamSetNthControlPoint",
                     [&] { return p->setControlPoint(curve, nth, key, value); });
}

OfxStatus addControlPoint(OfxParamHandle param, int curve, double, double key, double value, bool)
{
    Param* p = nullptr;
    if (OfxStatus s = curveOf(param, curve, "parametricParamAddControlPoint", &p); s != kOfxStatOK) return s;
    // Adding takes no index that could be wrong, so the edit returns true and only curveOf or the
    // admission can refuse the call.
    return editCurve(*p, "parametricParamAddControlPoint", [&] {
        p->addControlPoint(curve, key, value);
        return true;
    });
}

OfxStatus deleteControlPoint(OfxParamHandle param, int curve, int nth)
{
    Param* p = nullptr;
    if (OfxStatus s = curveOf(param, curve, "parametricParamDeleteControlPoint", &p); s != kOfxStatOK) return s;
    // As with setting a point, a false result from deleteControlPoint becomes kOfxStatErrBadIndex.
    return editCurve(*p, "parametricParamDeleteControlPoint", [&] { return p->deleteControlPoint(curve, nth); });
}

OfxStatus deleteAllControlPoints(OfxParamHandle param, int curve)
{
    Param* p = nullptr;
    if (OfxStatus s = curveOf(param, curve, "parametricParamDeleteAllControlPoints", &p); s != kOfxStatOK) return s;
    // Returns true whatever the curve held, so clearing an empty curve on an instance is still
    // reported as an edit.
    return editCurve(*p, "parametricParamDeleteAllControlPoints", [&] {
        p->deleteAllControlPoints(curve);
        return true;
    });
}

// Positional, so the entries must keep the order of the suite's struct.
const OfxParametricParameterSuiteV1 table = {
    getValue,        getNControlPoints,  getNthControlPoint,     setNthControlPoint,
    addControlPoint, deleteControlPoint, deleteAllControlPoints,
};

}  // namespace

const OfxParametricParameterSuiteV1* parametric() { return &table; }

}  // namespace kinova::host::suites
