#pragma once
// What the host knows about each OFX parameter type: how its value is stored and passed.

#include <string>

namespace kinova::host {

enum class ValueKind {
    None,        // push button: no value
    Group,       // group: no value, holds children
    Page,        // page: no value, lists children
    Int,         // integer, 2D and 3D integer: int values
    Double,      // double, 2D and 3D double, RGB, RGBA: double values
    Bool,        // boolean: one int, 0 or 1
    Choice,      // choice: one int, the option index
    String,      // string: one char*
    Custom,      // custom: one char*, interpolated by the plug-in's callback
    StrChoice,   // string choice: one char*, the enumeration string of an option
    Parametric,  // parametric: no value; curves of control points, read through their own suite
    Bytes,       // bytes: one buffer the plug-in hands over and reads back as an OfxBytes
};

struct ParamTypeInfo {
    const char* type;  // the OFX type name, e.g. "OfxParamTypeDouble2D"
    ValueKind kind;
    int components;  // values per get or set: 0 for buttons, groups and pages
};

// The type's description, or nullptr for a type the host does not know.
const ParamTypeInfo* paramTypeInfo(const std::string& type);

// Kinds with a value read and written through the parameter suite.
bool hasValue(ValueKind kind);
// Kinds whose value is a text.
bool isText(ValueKind kind);
// Numeric kinds are interpolated linearly between keys; the others step.
bool interpolatesLinearly(ValueKind kind);

// The host renders at most this many pages in a panel (kOfxParamHostPropMaxPages).
constexpr int maximumPages = 100;

}  // namespace kinova::host
