// Parametric parameters: default curves on the descriptor and curves on the instance, through the
// host's parametric parameter suite.

#include "ofxsParam.h"
#include "ofxsSupportPrivate.h"

namespace OFX {

namespace {

// Control points go through this separate suite, while dimension, range, labels and colours are
// ordinary properties and do not need it.
const OfxParametricParameterSuiteV1* curves()
{
    return Private::require(Private::gParametricSuite, kOfxParametricParameterSuite);
}

}  // namespace

// Sets the number of curves. The setIdentity overload without arguments reads it back, so this
// must be called first.
void ParametricParamDescriptor::setDimension(int dimension)
{
    _paramProps.propSetInt(kOfxParamPropParametricDimension, dimension);
}

void ParametricParamDescriptor::setRange(double min, double max)
{
    // Both ends share one property, at index 0 and 1, unlike the separate minimum and maximum of
    // the scalar parameters. setIdentity reads them, and changing the range later does not move
    // the points it added.
    _paramProps.propSetDouble(kOfxParamPropParametricRange, min, 0);
    _paramProps.propSetDouble(kOfxParamPropParametricRange, max, 1);
}

void ParametricParamDescriptor::setDimensionLabel(const std::string& label, int id)
{
    _paramProps.propSetString(kOfxParamPropDimensionLabel, label, id);
}

void ParametricParamDescriptor::setUIColour(int id, const OfxRGBColourD& colour)
{
    // The colours form one flat list with three entries for each curve: curve 0 uses 0 to 2, and
    // curve 2 uses 6, 7 and 8.
    _paramProps.propSetDouble(kOfxParamPropParametricUIColour, colour.r, id * 3);
    _paramProps.propSetDouble(kOfxParamPropParametricUIColour, colour.g, id * 3 + 1);
    _paramProps.propSetDouble(kOfxParamPropParametricUIColour, colour.b, id * 3 + 2);
}

// Needs the handle that defineParametricParam stores in the descriptor.
void ParametricParamDescriptor::addControlPoint(int id, OfxTime time, double x, double y, bool addKey)
{
    Private::checkParamStatus(curves()->parametricParamAddControlPoint(_paramHandle, id, time, x, y, addKey),
                              _paramName, "add a control point to");
}

// Adds the points (min, min) and (max, max), which lie on the line y = x; for a range of 0 to 1
// they are (0, 0) and (1, 1). Points added earlier are not removed.
void ParametricParamDescriptor::setIdentity(int id)
{
    const double min = _paramProps.propGetDouble(kOfxParamPropParametricRange, 0);
    const double max = _paramProps.propGetDouble(kOfxParamPropParametricRange, 1);
    addControlPoint(id, 0.0, min, min, false);
    addControlPoint(id, 0.0, max, max, false);
}

void ParametricParamDescriptor::setIdentity()
{
    const int n = _paramProps.propGetInt(kOfxParamPropParametricDimension);
    // With a dimension of 3 this covers curves 0, 1 and 2; with 0 it adds nothing.
    for (int id = 0; id < n; ++id) setIdentity(id);
}

// The time picks the state of an animated curve, and the parametric position is the x at which
// that curve is evaluated.
double ParametricParam::getValue(int curveIndex, OfxTime time, double parametricPosition)
{
    double v = 0.0;
    Private::checkParamStatus(curves()->parametricParamGetValue(_paramHandle, curveIndex, time, parametricPosition, &v),
                              _paramName, "evaluate");
    return v;
}

int ParametricParam::getNControlPoints(int curveIndex, OfxTime time)
{
    int n = 0;
    Private::checkParamStatus(curves()->parametricParamGetNControlPoints(_paramHandle, curveIndex, time, &n),
                              _paramName, "count the control points of");
    return n;
}

// The first member is the position and the second the value. Valid indices run from 0 to
// getNControlPoints() - 1 for the same curve and time.
std::pair<double, double> ParametricParam::getNthControlPoint(int curveIndex, OfxTime time, int nthCtl)
{
    std::pair<double, double> point{0.0, 0.0};
    Private::checkParamStatus(curves()->parametricParamGetNthControlPoint(_paramHandle, curveIndex, time, nthCtl,
                                                                          &point.first, &point.second),
                              _paramName, "read a control point of");
    return point;
}

void ParametricParam::setNthControlPoints(int curveIndex, OfxTime time, int nthCtl, double key, double value,
                                          bool addAnimationKey)
{
    Private::checkParamStatus(curves()->parametricParamSetNthControlPoint(_paramHandle, curveIndex, time, nthCtl, key,
                                                                          value, addAnimationKey),
                              _paramName, "move a control point of");
}

// Takes the pair in the form getNthControlPoint returns it, so a point can be read, changed and
// written back.
void ParametricParam::setNthControlPoints(int curveIndex, OfxTime time, int nthCtl, std::pair<double, double> ctrlPoint,
                                          bool addAnimationKey)
{
    setNthControlPoints(curveIndex, time, nthCtl, ctrlPoint.first, ctrlPoint.second, addAnimationKey);
}

void ParametricParam::addControlPoint(int curveIndex, OfxTime time, double key, double value, bool addAnimationKey)
{
    Private::checkParamStatus(curves()->parametricParamAddControlPoint(_paramHandle, curveIndex, time, key, value,
                                                                       addAnimationKey),
                              _paramName, "add a control point to");
}

void ParametricParam::deleteControlPoint(int curveIndex, int nthCtl)
{
    Private::checkParamStatus(curves()->parametricParamDeleteControlPoint(_paramHandle, curveIndex, nthCtl), _paramName,
                              "delete a control point of");
}

// Leaving out the point index selects this overload, which empties the whole curve, so a forgotten
// argument still compiles.
void ParametricParam::deleteControlPoint(int curveIndex)
{
    Private::checkParamStatus(curves()->parametricParamDeleteAllControlPoints(_paramHandle, curveIndex), _paramName,
                              "delete the control points of");
}

}  // namespace OFX
