/*
 * Maps each OFX type name to the kind of storage and the number of components that Param works
 * with, and groups the kinds by behaviour. Param and ParamSet branch on these answers and not on
 * type names.
 */
#include "host/ParamTypes.h"

#include "ofxParam.h"
#include "ofxParametricParam.h"

namespace kinova::host {

namespace {
// Types that differ only in size share a kind: RGB and 3D double are both three Doubles. Text
// kinds count as one component although their value lies in the text.
const ParamTypeInfo types[] = {
    {kOfxParamTypeInteger, ValueKind::Int, 1},
    {kOfxParamTypeInteger2D, ValueKind::Int, 2},
    {kOfxParamTypeInteger3D, ValueKind::Int, 3},
    {kOfxParamTypeDouble, ValueKind::Double, 1},
    {kOfxParamTypeDouble2D, ValueKind::Double, 2},
    {kOfxParamTypeDouble3D, ValueKind::Double, 3},
    {kOfxParamTypeRGB, ValueKind::Double, 3},
    {kOfxParamTypeRGBA, ValueKind::Double, 4},
    {kOfxParamTypeBoolean, ValueKind::Bool, 1},
    {kOfxParamTypeChoice, ValueKind::Choice, 1},
    {kOfxParamTypeString, ValueKind::String, 1},
    {kOfxParamTypeCustom, ValueKind::Custom, 1},
    {kOfxParamTypePushButton, ValueKind::None, 0},
    {kOfxParamTypeGroup, ValueKind::Group, 0},
    {kOfxParamTypePage, ValueKind::Page, 0},
    {kOfxParamTypeStrChoice, ValueKind::StrChoice, 1},
    {kOfxParamTypeParametric, ValueKind::Parametric, 0},
    {kOfxParamTypeBytes, ValueKind::Bytes, 1},
};
}  // namespace

// The name must match exactly. The result points into the static table, so a Param can keep it for
// its whole life.
const ParamTypeInfo* paramTypeInfo(const std::string& type)
{
    for (const auto& t : types)
        if (type == t.type) return &t;
    return nullptr;
}

bool hasValue(ValueKind kind)
{
    return kind != ValueKind::None && kind != ValueKind::Group && kind != ValueKind::Page &&
           kind != ValueKind::Parametric;
}

// Bytes belong here because Param stores the buffer in the value's text.
bool isText(ValueKind kind)
{
    return kind == ValueKind::String || kind == ValueKind::Custom || kind == ValueKind::StrChoice ||
           kind == ValueKind::Bytes;
}

// Booleans and choices are stored as numbers but still step, since a blend of two option indices
// would select an unrelated option.
bool interpolatesLinearly(ValueKind kind) { return kind == ValueKind::Int || kind == ValueKind::Double; }

}  // namespace kinova::host
