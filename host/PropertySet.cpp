/*
 * Stores named lists of typed values and serves them to two kinds of caller. The host's functions
 * go through require and the host helpers and throw HostError on a mistake; the plug-in functions
 * go through lookup and the setOne and getOne family, answer with an OFX status and note most
 * refusals in the diagnostics. properties_ owns the properties in order of declaration and index_
 * finds them by name, so both must change together. A property has to be declared before it can be
 * read or set. Read-only flags bind the plug-in functions alone.
 */
#include "host/PropertySet.h"

#include <algorithm>

#include "host/Diagnostics.h"
#include "host/Handles.h"
#include "host/HostError.h"

namespace kinova::host {
namespace {

// Picks the vector that belongs to a C++ type, so that the templates below need no switch. A
// property uses the one vector matching its type, hence callers check the type first: the wrong
// slot would merely look empty.
template <class T>
std::vector<T>& slot(PropValues& v);
template <>
std::vector<int>& slot<int>(PropValues& v)
{
    return v.ints;
}
template <>
std::vector<double>& slot<double>(PropValues& v)
{
    return v.doubles;
}
template <>
std::vector<std::string>& slot<std::string>(PropValues& v)
{
    return v.strings;
}
template <>
std::vector<void*>& slot<void*>(PropValues& v)
{
    return v.pointers;
}

// Casting const away lets the const form share the four specialisations; the result is const again
// and nothing is written.
template <class T>
const std::vector<T>& slot(const PropValues& v)
{
    return slot<T>(const_cast<PropValues&>(v));
}

// Conversions between the suite's argument types and the stored values.
int store(int v) { return v; }
double store(double v) { return v; }
void* store(void* v) { return v; }
// Copies the text, so the plug-in may free or reuse its buffer after the call. The pointer must
// not be null, which isNull rules out beforehand.
std::string store(const char* v) { return std::string(v); }

bool isNull(int) { return false; }
bool isNull(double) { return false; }
// A null pointer is a legitimate value for a pointer property; a null string is not one for a
// string property.
bool isNull(void*) { return false; }
bool isNull(const char* v) { return v == nullptr; }

void load(const int& v, int* out) { *out = v; }
void load(const double& v, double* out) { *out = v; }
void load(void* const& v, void** out) { *out = v; }
// Hands out the stored string's own memory, not a copy. It stays valid until that value is
// changed, the property is resized, reset or removed, or the set is destroyed. The cast only fits
// the suite's char** argument; the text is not to be written through it.
void load(const std::string& v, char** out) { *out = const_cast<char*>(v.c_str()); }

}  // namespace

// Without a default case, a compiler can warn when a new PropType is missing here. The last return
// covers values outside the enumeration.
const char* propTypeName(PropType type)
{
    switch (type) {
    case PropType::Int: return "int";
    case PropType::Double: return "double";
    case PropType::String: return "string";
    case PropType::Pointer: return "pointer";
    }
    return "?";
}

// The number of values held now, which for a variable dimension differs from the declared
// dimension of 0.
int Property::size() const
{
    switch (type) {
    case PropType::Int: return static_cast<int>(values.ints.size());
    case PropType::Double: return static_cast<int>(values.doubles.size());
    case PropType::String: return static_cast<int>(values.strings.size());
    case PropType::Pointer: return static_cast<int>(values.pointers.size());
    }
    return 0;
}

// New places are filled with 0, an empty string or a null pointer; shrinking drops values from the
// end.
void Property::resize(int count)
{
    switch (type) {
    case PropType::Int: values.ints.resize(count, 0); break;
    case PropType::Double: values.doubles.resize(count, 0.0); break;
    case PropType::String: values.strings.resize(count); break;
    case PropType::Pointer: values.pointers.resize(count, nullptr); break;
    }
}

// Registers the address as a property set handle. The destructor takes it out again, so the
// registration lasts exactly as long as the object.
PropertySet::PropertySet(std::string role, Diagnostics* diagnostics) : role_(std::move(role)), diagnostics_(diagnostics)
{
    handles::add(this, HandleKind::PropertySet);
}

PropertySet::~PropertySet() { handles::remove(this, HandleKind::PropertySet); }

// The handle is the object's own address, so a set has to stay where it is while a plug-in holds
// its handle.
OfxPropertySetHandle PropertySet::handle() const
{
    return reinterpret_cast<OfxPropertySetHandle>(const_cast<PropertySet*>(this));
}

// Goes through the handle registry with the expected kind instead of casting the pointer straight
// back.
PropertySet* PropertySet::fromHandle(OfxPropertySetHandle handle)
{
    return handles::get<PropertySet>(handle, HandleKind::PropertySet);
}

// Adds a property or redefines one of the same name. A redefined one keeps its Property object and
// its place in names(), but loses its values and defaults and may change its type. The values are
// left empty for the caller to fill.
Property& PropertySet::declare(const char* name, PropType type, int dimension, bool readOnly)
{
    std::lock_guard lock(mutex_);
    auto it = index_.find(name);
    Property* p;
    if (it != index_.end()) {
        p = it->second;
        // Emptied because the new type may use another vector, and the old values would otherwise
        // linger in theirs.
        p->values = {};
        p->defaults = {};
    } else {
        properties_.push_back(std::make_unique<Property>());
        p = properties_.back().get();
        p->name = name;
        // The view is over the name inside the heap-allocated Property, not over the caller's
        // text. It therefore outlives the call and is not disturbed when properties_ grows.
        index_.emplace(std::string_view(p->name), p);
    }
    p->type = type;
    p->dimension = dimension;
    p->readOnly = readOnly;
    return *p;
}

// Sets the values and the defaults to the same list. A dimension of 0 means variable and accepts
// any number of defaults, none included; a dimension of 2 with a single default throws.
template <class T>
static void declareValues(Property& p, std::vector<T> defaults)
{
    if (p.dimension > 0 && static_cast<int>(defaults.size()) != p.dimension)
        throw HostError("property " + p.name + " declared with " + std::to_string(defaults.size()) +
                        " defaults for dimension " + std::to_string(p.dimension));
    slot<T>(p.defaults) = defaults;
    slot<T>(p.values) = std::move(defaults);
}

void PropertySet::addInt(const char* name, int dimension, std::vector<int> defaults, bool readOnly)
{
    declareValues(declare(name, PropType::Int, dimension, readOnly), std::move(defaults));
}
void PropertySet::addDouble(const char* name, int dimension, std::vector<double> defaults, bool readOnly)
{
    declareValues(declare(name, PropType::Double, dimension, readOnly), std::move(defaults));
}
void PropertySet::addString(const char* name, int dimension, std::vector<std::string> defaults, bool readOnly)
{
    declareValues(declare(name, PropType::String, dimension, readOnly), std::move(defaults));
}
void PropertySet::addPointer(const char* name, int dimension, std::vector<void*> defaults, bool readOnly)
{
    declareValues(declare(name, PropType::Pointer, dimension, readOnly), std::move(defaults));
}

// Merges the other set into this one: properties of the same name are redefined, new ones are
// appended, and those that only this set has remain. Defaults and read-only flags come along, so a
// later reset returns to the other set's defaults.
void PropertySet::copyFrom(const PropertySet& other)
{
    // Copying a set onto itself would change nothing.
    if (&other == this) return;
    // Copied out under the other set's lock, which is released before declare takes this set's
    // own. The two are never held together, so two sets copying from each other cannot deadlock.
    std::vector<Property> copies;
    {
        std::lock_guard lock(other.mutex_);
        for (const auto& p : other.properties_) copies.push_back(*p);
    }
    for (auto& c : copies) {
        Property& p = declare(c.name.c_str(), c.type, c.dimension, c.readOnly);
        p.values = std::move(c.values);
        p.defaults = std::move(c.defaults);
    }
}

// Changes what plug-ins may do; the host's own setters do not look at the flag.
void PropertySet::setReadOnly(std::string_view name, bool readOnly)
{
    std::lock_guard lock(mutex_);
    Property* p = find(name);
    if (!p) throw HostError("no property " + std::string(name) + " on " + role_);
    p->readOnly = readOnly;
}

// Removing an unknown name is no error, unlike setReadOnly.
void PropertySet::remove(std::string_view name)
{
    std::lock_guard lock(mutex_);
    Property* p = find(name);
    if (!p) return;
    // The index entry goes first, while the Property and its name still exist; the next statement
    // frees them.
    index_.erase(p->name);
    properties_.erase(
        std::find_if(properties_.begin(), properties_.end(), [&](const auto& q) { return q.get() == p; }));
}

// Does no locking itself; the callers here hold mutex_. The same goes for require and lookup.
Property* PropertySet::find(std::string_view name)
{
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second;
}

const Property* PropertySet::find(std::string_view name) const
{
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second;
}

// Finds a property of the given type or throws: kOfxStatErrUnknown for a missing name,
// kOfxStatErrValue for another type. There is no conversion, so asking for an int property as a
// double fails.
Property& PropertySet::require(std::string_view name, PropType type)
{
    Property* p = find(name);
    if (!p) throw HostError("no property " + std::string(name) + " on " + role_, kOfxStatErrUnknown);
    if (p->type != type)
        throw HostError("property " + std::string(name) + " on " + role_ + " is of type " + propTypeName(p->type) +
                            ", not " + propTypeName(type),
                        kOfxStatErrValue);
    return *p;
}

// Borrows the non-const form, which only searches and changes nothing.
const Property& PropertySet::require(std::string_view name, PropType type) const
{
    return const_cast<PropertySet*>(this)->require(name, type);
}

bool PropertySet::has(std::string_view name) const
{
    std::lock_guard lock(mutex_);
    return find(name) != nullptr;
}

PropType PropertySet::type(std::string_view name) const
{
    std::lock_guard lock(mutex_);
    const Property* p = find(name);
    if (!p) throw HostError("no property " + std::string(name) + " on " + role_, kOfxStatErrUnknown);
    return p->type;
}

// Returns the number of values held now. For a variable property that is its current length and
// not the 0 it was declared with.
int PropertySet::dimension(std::string_view name) const
{
    std::lock_guard lock(mutex_);
    const Property* p = find(name);
    if (!p) throw HostError("no property " + std::string(name) + " on " + role_, kOfxStatErrUnknown);
    return p->size();
}

std::vector<std::string> PropertySet::names() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& p : properties_) out.push_back(p->name);
    return out;
}

namespace {

// Checks against the values present rather than the declared dimension, so a variable property
// holding no values refuses index 0.
template <class T>
T hostGet(const Property& p, int index, const std::string& role)
{
    const auto& v = slot<T>(p.values);
    if (index < 0 || index >= static_cast<int>(v.size()))
        throw HostError("index " + std::to_string(index) + " out of range for property " + p.name + " on " + role +
                            " (dimension " + std::to_string(v.size()) + ")",
                        kOfxStatErrBadIndex);
    return v[index];
}

// Sets one value; a variable property grows to reach the index. With one value held, setting index
// 3 makes four, and indices 1 and 2 get the type's zero, empty or null value.
template <class T>
void hostSet(Property& p, const T& value, int index, const std::string& role)
{
    auto& v = slot<T>(p.values);
    if (index < 0 || (p.dimension > 0 && index >= p.dimension))
        throw HostError("index " + std::to_string(index) + " out of range for property " + p.name + " on " + role,
                        kOfxStatErrBadIndex);
    if (index >= static_cast<int>(v.size())) p.resize(index + 1);
    v[index] = value;
}

// A fixed dimension takes exactly its number of values, stricter than the plug-in's setMany, which
// also accepts fewer. A variable property takes on the length of the list.
template <class T>
void hostSetAll(Property& p, const std::vector<T>& values, const std::string& role)
{
    if (p.dimension > 0 && static_cast<int>(values.size()) != p.dimension)
        throw HostError("property " + p.name + " on " + role + " takes " + std::to_string(p.dimension) +
                            " values, not " + std::to_string(values.size()),
                        kOfxStatErrBadIndex);
    slot<T>(p.values) = values;
}

}  // namespace

// The getters for one value return a copy made under the lock, so the result is unaffected by
// later changes to the set.
int PropertySet::getInt(std::string_view name, int index) const
{
    std::lock_guard lock(mutex_);
    return hostGet<int>(require(name, PropType::Int), index, role_);
}
double PropertySet::getDouble(std::string_view name, int index) const
{
    std::lock_guard lock(mutex_);
    return hostGet<double>(require(name, PropType::Double), index, role_);
}
std::string PropertySet::getString(std::string_view name, int index) const
{
    std::lock_guard lock(mutex_);
    return hostGet<std::string>(require(name, PropType::String), index, role_);
}
void* PropertySet::getPointer(std::string_view name, int index) const
{
    std::lock_guard lock(mutex_);
    return hostGet<void*>(require(name, PropType::Pointer), index, role_);
}
std::vector<int> PropertySet::getInts(std::string_view name) const
{
    std::lock_guard lock(mutex_);
    // The copy is complete before the lock is released, as the returned vector is built before the
    // guard is destroyed.
    return require(name, PropType::Int).values.ints;
}
std::vector<double> PropertySet::getDoubles(std::string_view name) const
{
    std::lock_guard lock(mutex_);
    return require(name, PropType::Double).values.doubles;
}
std::vector<std::string> PropertySet::getStrings(std::string_view name) const
{
    std::lock_guard lock(mutex_);
    return require(name, PropType::String).values.strings;
}

// The host's setters throw for a wrong name, type or index but pass over both read-only flags,
// which is how the host fills properties that plug-ins may merely read.
void PropertySet::setInt(std::string_view name, int value, int index)
{
    std::lock_guard lock(mutex_);
    hostSet<int>(require(name, PropType::Int), value, index, role_);
}
void PropertySet::setDouble(std::string_view name, double value, int index)
{
    std::lock_guard lock(mutex_);
    hostSet<double>(require(name, PropType::Double), value, index, role_);
}
void PropertySet::setString(std::string_view name, const std::string& value, int index)
{
    std::lock_guard lock(mutex_);
    hostSet<std::string>(require(name, PropType::String), value, index, role_);
}
void PropertySet::setPointer(std::string_view name, void* value, int index)
{
    std::lock_guard lock(mutex_);
    hostSet<void*>(require(name, PropType::Pointer), value, index, role_);
}
void PropertySet::setInts(std::string_view name, const std::vector<int>& values)
{
    std::lock_guard lock(mutex_);
    hostSetAll(require(name, PropType::Int), values, role_);
}
void PropertySet::setDoubles(std::string_view name, const std::vector<double>& values)
{
    std::lock_guard lock(mutex_);
    hostSetAll(require(name, PropType::Double), values, role_);
}
void PropertySet::setStrings(std::string_view name, const std::vector<std::string>& values)
{
    std::lock_guard lock(mutex_);
    hostSetAll(require(name, PropType::String), values, role_);
}

// Writes a line such as "propSetInt(name) on role: why", with NULL for a missing name. Without
// diagnostics the refusal shows in the returned status alone. The callers here still hold mutex_
// while it runs.
void PropertySet::noteRefusal(const char* call, const char* name, const char* why)
{
    if (diagnostics_)
        diagnostics_->note(std::string(call) + "(" + (name ? name : "NULL") + ") on " + role_ + ": " + why);
}

// The checks shared by the plug-in calls that carry a type, in the order name, existence, type,
// then write permission. On success it sets out and returns kOfxStatOK; on refusal out is
// untouched.
OfxStatus PropertySet::lookup(const char* name, PropType type, bool write, const char* call, Property** out)
{
    if (!name) {
        noteRefusal(call, name, "no property name");
        return kOfxStatErrUnknown;
    }
    Property* p = find(name);
    if (!p) {
        noteRefusal(call, name, "unknown property");
        return kOfxStatErrUnknown;
    }
    if (p->type != type) {
        noteRefusal(call, name, (std::string("the property is of type ") + propTypeName(p->type)).c_str());
        return kOfxStatErrValue;
    }
    // Either flag is enough to refuse: one locks the whole set, the other a single property. Reads
    // pass write as false and skip this.
    if (write && (pluginReadOnly_ || p->readOnly)) {
        noteRefusal(call, name, "the property is read-only for plug-ins");
        return kOfxStatErrValue;
    }
    *out = p;
    return kOfxStatOK;
}

template <class T, class In>
OfxStatus PropertySet::setOne(const char* call, PropType type, const char* name, int index, const In& value)
{
    std::lock_guard lock(mutex_);
    Property* p = nullptr;
    if (OfxStatus s = lookup(name, type, true, call, &p); s != kOfxStatOK) return s;
    // Must come before store, which builds a string from the pointer. This refusal is answered by
    // status without a note.
    if (isNull(value)) return kOfxStatErrValue;
    if (index < 0 || (p->dimension > 0 && index >= p->dimension)) {
        noteRefusal(call, name, "index out of range");
        return kOfxStatErrBadIndex;
    }
    if (index >= p->size()) p->resize(index + 1);  // a variable dimension grows on demand
    // The index lies within the vector now: a fixed dimension was filled when declared, and a
    // variable one has just grown if needed.
    slot<T>(p->values)[index] = store(value);
    return kOfxStatOK;
}

// Sets the first count values. With a fixed dimension of 4 and a count of 2, the last two keep
// their values; a variable property takes on exactly the length count, so 0 empties it.
template <class T, class In>
OfxStatus PropertySet::setMany(const char* call, PropType type, const char* name, int count, const In* values)
{
    std::lock_guard lock(mutex_);
    Property* p = nullptr;
    if (OfxStatus s = lookup(name, type, true, call, &p); s != kOfxStatOK) return s;
    if (count < 0 || (p->dimension > 0 && count > p->dimension)) {
        noteRefusal(call, name, "count out of range");
        return kOfxStatErrBadIndex;
    }
    if (count > 0 && !values) return kOfxStatErrValue;
    // All values are checked before the first is stored, so a null string in third place leaves
    // the property wholly unchanged.
    for (int i = 0; i < count; ++i)
        if (isNull(values[i])) return kOfxStatErrValue;
    if (p->dimension == 0) p->resize(count);
    for (int i = 0; i < count; ++i) slot<T>(p->values)[i] = store(values[i]);
    return kOfxStatOK;
}

// Reading never grows a property: an index past the current length is refused, for a variable
// dimension as well.
template <class T, class Out>
OfxStatus PropertySet::getOne(const char* call, PropType type, const char* name, int index, Out* value)
{
    std::lock_guard lock(mutex_);
    Property* p = nullptr;
    if (OfxStatus s = lookup(name, type, false, call, &p); s != kOfxStatOK) return s;
    if (!value) return kOfxStatErrValue;
    if (index < 0 || index >= p->size()) {
        noteRefusal(call, name, "index out of range");
        return kOfxStatErrBadIndex;
    }
    // For strings this passes on a pointer into the set; load tells how long it holds.
    load(slot<T>(p->values)[index], value);
    return kOfxStatOK;
}

template <class T, class Out>
OfxStatus PropertySet::getMany(const char* call, PropType type, const char* name, int count, Out* values)
{
    std::lock_guard lock(mutex_);
    Property* p = nullptr;
    if (OfxStatus s = lookup(name, type, false, call, &p); s != kOfxStatOK) return s;
    // Asking for fewer values than are held is fine and gives the first ones; asking for more is
    // refused and nothing is written to the caller's array.
    if (count < 0 || count > p->size()) {
        noteRefusal(call, name, "count out of range");
        return kOfxStatErrBadIndex;
    }
    // A null array is accepted when the count is 0, as nothing is written then.
    if (count > 0 && !values) return kOfxStatErrValue;
    for (int i = 0; i < count; ++i) load(slot<T>(p->values)[i], &values[i]);
    return kOfxStatOK;
}

// These wrappers fix the stored type and give the suite function's name for the notes. The
// template argument has to match the PropType beside it, because lookup checks the latter while
// slot follows the former.
OfxStatus PropertySet::pluginSetInt(const char* name, int index, int value)
{
    return setOne<int>("propSetInt", PropType::Int, name, index, value);
}
OfxStatus PropertySet::pluginSetDouble(const char* name, int index, double value)
{
    return setOne<double>("propSetDouble", PropType::Double, name, index, value);
}
// The stored type is given explicitly, as the argument is a const char* while the value is kept as
// std::string.
OfxStatus PropertySet::pluginSetString(const char* name, int index, const char* value)
{
    return setOne<std::string>("propSetString", PropType::String, name, index, value);
}
OfxStatus PropertySet::pluginSetPointer(const char* name, int index, void* value)
{
    return setOne<void*>("propSetPointer", PropType::Pointer, name, index, value);
}
OfxStatus PropertySet::pluginSetIntN(const char* name, int count, const int* values)
{
    return setMany<int>("propSetIntN", PropType::Int, name, count, values);
}
OfxStatus PropertySet::pluginSetDoubleN(const char* name, int count, const double* values)
{
    return setMany<double>("propSetDoubleN", PropType::Double, name, count, values);
}
OfxStatus PropertySet::pluginSetStringN(const char* name, int count, const char* const* values)
{
    return setMany<std::string>("propSetStringN", PropType::String, name, count, values);
}
OfxStatus PropertySet::pluginSetPointerN(const char* name, int count, void* const* values)
{
    return setMany<void*>("propSetPointerN", PropType::Pointer, name, count, values);
}
OfxStatus PropertySet::pluginGetInt(const char* name, int index, int* value)
{
    return getOne<int>("propGetInt", PropType::Int, name, index, value);
}
OfxStatus PropertySet::pluginGetDouble(const char* name, int index, double* value)
{
    return getOne<double>("propGetDouble", PropType::Double, name, index, value);
}
OfxStatus PropertySet::pluginGetString(const char* name, int index, char** value)
{
    return getOne<std::string>("propGetString", PropType::String, name, index, value);
}
OfxStatus PropertySet::pluginGetPointer(const char* name, int index, void** value)
{
    return getOne<void*>("propGetPointer", PropType::Pointer, name, index, value);
}
OfxStatus PropertySet::pluginGetIntN(const char* name, int count, int* values)
{
    return getMany<int>("propGetIntN", PropType::Int, name, count, values);
}
OfxStatus PropertySet::pluginGetDoubleN(const char* name, int count, double* values)
{
    return getMany<double>("propGetDoubleN", PropType::Double, name, count, values);
}
// The caller provides an array of pointers, not text buffers; each entry used is pointed at a
// string the set owns.
OfxStatus PropertySet::pluginGetStringN(const char* name, int count, char** values)
{
    return getMany<std::string>("propGetStringN", PropType::String, name, count, values);
}
OfxStatus PropertySet::pluginGetPointerN(const char* name, int count, void** values)
{
    return getMany<void*>("propGetPointerN", PropType::Pointer, name, count, values);
}

// Puts the declared defaults back. No type is passed in, so this does its own checks instead of
// calling lookup.
OfxStatus PropertySet::pluginReset(const char* name)
{
    std::lock_guard lock(mutex_);
    // A null name is treated as an unknown property rather than searched for.
    Property* p = name ? find(name) : nullptr;
    if (!p) {
        noteRefusal("propReset", name, "unknown property");
        return kOfxStatErrUnknown;
    }
    if (pluginReadOnly_ || p->readOnly) {
        noteRefusal("propReset", name, "the property is read-only for plug-ins");
        return kOfxStatErrValue;
    }
    // Restores the length too: a variable property declared empty and grown to three values is
    // empty again.
    p->values = p->defaults;
    return kOfxStatOK;
}

// Reports the current number of values, the upper limit for the count of a later propGet...N call.
// Read-only properties and sets answer as well, since nothing is changed.
OfxStatus PropertySet::pluginGetDimension(const char* name, int* count)
{
    std::lock_guard lock(mutex_);
    Property* p = name ? find(name) : nullptr;
    if (!p) {
        noteRefusal("propGetDimension", name, "unknown property");
        return kOfxStatErrUnknown;
    }
    if (!count) return kOfxStatErrValue;
    *count = p->size();
    return kOfxStatOK;
}

}  // namespace kinova::host
