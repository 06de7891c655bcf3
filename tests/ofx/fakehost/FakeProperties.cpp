// The test host's property sets and property suite.

#include "FakeProperties.h"

#include <stdexcept>
#include <type_traits>

namespace fakehost {

// Keeps each property as a type letter plus four vectors, with the letter picking the vector in
// use, and offers two ways in. Tests declare and edit values through PropertySet members, whose
// getters throw on a bad name or index. A plugin reaches the same map through the kSuite function
// table, where such mistakes come back as OfxStatus codes. There a call turns its handle back into
// a PropertySet, passes forWrite or forRead for the name and type check, then works on the vector
// chosen by a member pointer. Declaring fills both props and defaults; propReset later copies from
// defaults.
int Property::dimension() const
{
    switch (type) {
    case 'i': return static_cast<int>(ints.size());
    case 'd': return static_cast<int>(doubles.size());
    case 'p': return static_cast<int>(pointers.size());
    default: return static_cast<int>(strings.size());
    }
}

// Only the vector in use changes, and the type letter survives, so an emptied property still
// refuses values of another type through the suite. Added elements are value-initialised: 0, 0.0,
// an empty string or nullptr.
void Property::resize(int n)
{
    switch (type) {
    case 'i': ints.resize(n); break;
    case 'd': doubles.resize(n); break;
    case 'p': pointers.resize(n); break;
    default: strings.resize(n); break;
    }
}

namespace {

// The letter and the member pointer must name the same vector, because dimension() and the suite
// go by the letter alone. Declaring a name again replaces both its current values and its
// defaults.
template <class T>
void declare(PropertySet& set, const std::string& name, char type, std::vector<T> values,
             std::vector<T> Property::*field)
{
    Property p;
    p.type = type;
    p.*field = std::move(values);
    set.props[name] = p;
    // A second, separate copy: writes go to props and leave this one alone, which is what lets
    // propReset bring the declared values back.
    set.defaults[name] = p;
}

}  // namespace

void PropertySet::declareInts(const std::string& name, std::vector<int> values)
{
    declare(*this, name, 'i', std::move(values), &Property::ints);
}
void PropertySet::declareDoubles(const std::string& name, std::vector<double> values)
{
    declare(*this, name, 'd', std::move(values), &Property::doubles);
}
void PropertySet::declareStrings(const std::string& name, std::vector<std::string> values)
{
    declare(*this, name, 's', std::move(values), &Property::strings);
}
// Starts with one null entry, so the dimension is 1 and index 0 can be read before anything is
// stored.
void PropertySet::declarePointer(const std::string& name)
{
    declare(*this, name, 'p', std::vector<void*>{nullptr}, &Property::pointers);
}

int PropertySet::dim(const std::string& name) const { return props.at(name).dimension(); }
// Reads the int vector without looking at the type letter; a property declared with another type
// has no ints, so at() throws. A negative index converts to a huge unsigned one and throws as
// well.
int PropertySet::getInt(const std::string& name, int i) const { return props.at(name).ints.at(i); }
double PropertySet::getDouble(const std::string& name, int i) const { return props.at(name).doubles.at(i); }
std::string PropertySet::getString(const std::string& name, int i) const { return props.at(name).strings.at(i); }
void* PropertySet::getPointer(const std::string& name, int i) const { return props.at(name).pointers.at(i); }
std::vector<std::string> PropertySet::strings(const std::string& name) const { return props.at(name).strings; }

// Direct write for tests: it ignores strict, creates a missing name through operator[] and leaves
// defaults untouched.
template <class T>
void testSet(PropertySet& set, const std::string& name, char type, T v, int i, std::vector<T> Property::*field)
{
    Property& p = set.props[name];
    // A new Property starts as 's' with no strings, so its dimension is 0 and it takes the letter
    // of the first value written. A property that already holds values keeps its letter.
    if (p.dimension() == 0) p.type = type;
    // Grows to fit any index, unlike the suite, which extends by one at most: setDouble at index 2
    // of an empty property gives three values, the first two 0.0.
    if (static_cast<int>((p.*field).size()) <= i) (p.*field).resize(i + 1);
    (p.*field)[i] = v;
}

void PropertySet::setInt(const std::string& name, int v, int i) { testSet(*this, name, 'i', v, i, &Property::ints); }
void PropertySet::setDouble(const std::string& name, double v, int i)
{
    testSet(*this, name, 'd', v, i, &Property::doubles);
}
void PropertySet::setString(const std::string& name, const std::string& v, int i)
{
    testSet(*this, name, 's', v, i, &Property::strings);
}
void PropertySet::setPointer(const std::string& name, void* v, int i)
{
    testSet(*this, name, 'p', v, i, &Property::pointers);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Finds the property for a write, creating it in an open set; the status says why not.
OfxStatus forWrite(OfxPropertySetHandle h, const char* name, char type, Property*& out)
{
    if (!h || !name) return kOfxStatErrBadHandle;
    PropertySet* set = PropertySet::from(h);
    auto found = set->props.find(name);
    if (found == set->props.end()) {
        if (set->strict) return kOfxStatErrUnknown;
        Property p;
        p.type = type;
        // The entry is created before setAt or setN checks its index or count, so an open set
        // keeps the new, still empty property even if that later check fails.
        found = set->props.emplace(name, p).first;
    }
    if (found->second.type != type) return kOfxStatErrValue;
    out = &found->second;
    return kOfxStatOK;
}

// Reading never creates an entry, so an unknown name is an error in open sets as well as strict
// ones.
OfxStatus forRead(OfxPropertySetHandle h, const char* name, char type, Property*& out)
{
    if (!h || !name) return kOfxStatErrBadHandle;
    PropertySet* set = PropertySet::from(h);
    auto found = set->props.find(name);
    if (found == set->props.end()) return kOfxStatErrUnknown;
    if (found->second.type != type) return kOfxStatErrValue;
    out = &found->second;
    return kOfxStatOK;
}

// Index == dimension appends one value; beyond that is a bad index.
template <class T>
OfxStatus setAt(OfxPropertySetHandle h, const char* name, char type, int idx, T value, std::vector<T> Property::*field)
{
    Property* p = nullptr;
    OfxStatus s = forWrite(h, name, type, p);
    if (s != kOfxStatOK) return s;
    std::vector<T>& values = p->*field;
    // With two values stored, indices 0 and 1 overwrite, 2 appends and 3 is refused.
    if (idx < 0 || idx > static_cast<int>(values.size())) return kOfxStatErrBadIndex;
    if (idx == static_cast<int>(values.size()))
        values.push_back(value);
    else
        values[idx] = value;
    return kOfxStatOK;
}

// Replaces the whole vector, so the dimension becomes count even when it was larger. In differs
// from T for strings, where each const char* is turned into a std::string.
template <class T, class In>
OfxStatus setN(OfxPropertySetHandle h, const char* name, char type, int count, const In* values,
               std::vector<T> Property::*field)
{
    Property* p = nullptr;
    OfxStatus s = forWrite(h, name, type, p);
    if (s != kOfxStatOK) return s;
    // A null array is accepted with count 0, which empties the property.
    if (count < 0 || (count > 0 && !values)) return kOfxStatErrBadIndex;
    (p->*field).assign(values, values + count);
    return kOfxStatOK;
}

template <class T, class Out>
OfxStatus getAt(OfxPropertySetHandle h, const char* name, char type, int idx, Out* value,
                std::vector<T> Property::*field)
{
    Property* p = nullptr;
    OfxStatus s = forRead(h, name, type, p);
    if (s != kOfxStatOK) return s;
    if (!value) return kOfxStatErrBadHandle;
    std::vector<T>& values = p->*field;
    if (idx < 0 || idx >= static_cast<int>(values.size())) return kOfxStatErrBadIndex;
    // The branch must be chosen at compile time, since a std::string cannot be assigned to a
    // char*. The caller receives a pointer into the stored string, valid only until that value is
    // changed, reset or removed.
    if constexpr (std::is_same_v<T, std::string>)
        *value = const_cast<char*>(values[idx].c_str());
    else
        *value = values[idx];
    return kOfxStatOK;
}

// Stops at the first failure with earlier results already written: asking for 3 of 2 values fills
// out[0] and out[1], then returns kOfxStatErrBadIndex.
template <class T, class Out>
OfxStatus getN(OfxPropertySetHandle h, const char* name, char type, int count, Out* out,
               std::vector<T> Property::*field)
{
    for (int i = 0; i < count; ++i) {
        OfxStatus s = getAt(h, name, type, i, out + i, field);
        if (s != kOfxStatOK) return s;
    }
    return kOfxStatOK;
}

OfxStatus propSetPointer(OfxPropertySetHandle h, const char* n, int i, void* v)
{
    return setAt(h, n, 'p', i, v, &Property::pointers);
}
OfxStatus propSetString(OfxPropertySetHandle h, const char* n, int i, const char* v)
{
    // Constructing a std::string from a null pointer is undefined, so null is replaced first.
    return setAt(h, n, 's', i, std::string(v ? v : ""), &Property::strings);
}
OfxStatus propSetDouble(OfxPropertySetHandle h, const char* n, int i, double v)
{
    return setAt(h, n, 'd', i, v, &Property::doubles);
}
OfxStatus propSetInt(OfxPropertySetHandle h, const char* n, int i, int v)
{
    return setAt(h, n, 'i', i, v, &Property::ints);
}
OfxStatus propSetPointerN(OfxPropertySetHandle h, const char* n, int c, void* const* v)
{
    return setN(h, n, 'p', c, v, &Property::pointers);
}
OfxStatus propSetStringN(OfxPropertySetHandle h, const char* n, int c, const char* const* v)
{
    return setN(h, n, 's', c, v, &Property::strings);
}
OfxStatus propSetDoubleN(OfxPropertySetHandle h, const char* n, int c, const double* v)
{
    return setN(h, n, 'd', c, v, &Property::doubles);
}
OfxStatus propSetIntN(OfxPropertySetHandle h, const char* n, int c, const int* v)
{
    return setN(h, n, 'i', c, v, &Property::ints);
}
OfxStatus propGetPointer(OfxPropertySetHandle h, const char* n, int i, void** v)
{
    return getAt(h, n, 'p', i, v, &Property::pointers);
}
OfxStatus propGetString(OfxPropertySetHandle h, const char* n, int i, char** v)
{
    return getAt(h, n, 's', i, v, &Property::strings);
}
OfxStatus propGetDouble(OfxPropertySetHandle h, const char* n, int i, double* v)
{
    return getAt(h, n, 'd', i, v, &Property::doubles);
}
OfxStatus propGetInt(OfxPropertySetHandle h, const char* n, int i, int* v)
{
    return getAt(h, n, 'i', i, v, &Property::ints);
}
OfxStatus propGetPointerN(OfxPropertySetHandle h, const char* n, int c, void** v)
{
    return getN(h, n, 'p', c, v, &Property::pointers);
}
OfxStatus propGetStringN(OfxPropertySetHandle h, const char* n, int c, char** v)
{
    return getN(h, n, 's', c, v, &Property::strings);
}
OfxStatus propGetDoubleN(OfxPropertySetHandle h, const char* n, int c, double* v)
{
    return getN(h, n, 'd', c, v, &Property::doubles);
}
OfxStatus propGetIntN(OfxPropertySetHandle h, const char* n, int c, int* v)
{
    return getN(h, n, 'i', c, v, &Property::ints);
}

// A declared property gets its whole default back, type letter included. One that was never
// declared stays in the set with dimension 0. After remove() the name is unknown here, even though
// its default is still stored.
OfxStatus propReset(OfxPropertySetHandle h, const char* name)
{
    if (!h || !name) return kOfxStatErrBadHandle;
    PropertySet* set = PropertySet::from(h);
    auto found = set->props.find(name);
    if (found == set->props.end()) return kOfxStatErrUnknown;
    auto declared = set->defaults.find(name);
    if (declared != set->defaults.end())
        found->second = declared->second;
    else
        found->second.resize(0);
    return kOfxStatOK;
}

OfxStatus propGetDimension(OfxPropertySetHandle h, const char* name, int* count)
{
    if (!h || !name || !count) return kOfxStatErrBadHandle;
    PropertySet* set = PropertySet::from(h);
    auto found = set->props.find(name);
    if (found == set->props.end()) return kOfxStatErrUnknown;
    *count = found->second.dimension();
    return kOfxStatOK;
}

// Filled by position, so the order must follow the members of OfxPropertySuiteV1. The compiler
// does not catch every swap: propGetInt and propGetIntN, for one, share a signature.
const OfxPropertySuiteV1 kSuite = {
    propSetPointer,  propSetString,  propSetDouble,  propSetInt,  propSetPointerN,  propSetStringN,
    propSetDoubleN,  propSetIntN,    propGetPointer, propGetString, propGetDouble,  propGetInt,
    propGetPointerN, propGetStringN, propGetDoubleN, propGetIntN, propReset,        propGetDimension,
};

}  // namespace

const OfxPropertySuiteV1* propertySuite() { return &kSuite; }

}  // namespace fakehost
