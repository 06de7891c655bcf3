#pragma once
// A set of typed, dimensioned OFX properties behind an OfxPropertySetHandle: the host declares
// every property it accepts with its type, dimension and default; the plug-in can only read and
// write those, through the property suite.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ofxCore.h"

namespace kinova::host {

class Diagnostics;

enum class PropType { Int, Double, String, Pointer };
const char* propTypeName(PropType type);

// The values of one property; only the vector of its type is used.
struct PropValues {
    std::vector<int> ints;
    std::vector<double> doubles;
    std::vector<std::string> strings;
    std::vector<void*> pointers;
};

struct Property {
    std::string name;
    PropType type = PropType::Int;
    int dimension = 1;      // fixed number of values; 0 for a variable dimension
    bool readOnly = false;  // for the plug-in; the host may always write
    PropValues values;
    PropValues defaults;

    int size() const;
    void resize(int count);
};

class PropertySet {
public:
    // role names the set in diagnostics, e.g. "clip descriptor 'Source'".
    explicit PropertySet(std::string role, Diagnostics* diagnostics = nullptr);
    ~PropertySet();
    PropertySet(const PropertySet&) = delete;
    PropertySet& operator=(const PropertySet&) = delete;

    OfxPropertySetHandle handle() const;
    // The live set behind a handle, or nullptr.
    static PropertySet* fromHandle(OfxPropertySetHandle handle);

    const std::string& role() const { return role_; }
    void setRole(std::string role) { role_ = std::move(role); }
    // A whole set the plug-in may only read (the host description, images, action inputs).
    void setPluginReadOnly(bool readOnly) { pluginReadOnly_ = readOnly; }
    bool pluginReadOnly() const { return pluginReadOnly_; }
    void setDiagnostics(Diagnostics* diagnostics) { diagnostics_ = diagnostics; }

    // Declarations. dimension 0 is a variable dimension; the defaults give the initial size.
    void addInt(const char* name, int dimension, std::vector<int> defaults, bool readOnly = false);
    void addDouble(const char* name, int dimension, std::vector<double> defaults, bool readOnly = false);
    void addString(const char* name, int dimension, std::vector<std::string> defaults, bool readOnly = false);
    void addPointer(const char* name, int dimension, std::vector<void*> defaults, bool readOnly = false);
    // Declares every property of other with its current values (replacing those of the same name).
    void copyFrom(const PropertySet& other);
    void setReadOnly(std::string_view name, bool readOnly);
    // Forgets a declaration, as a host that lacks the property (nothing when it is not declared).
    void remove(std::string_view name);

    // Host-side access; throws HostError when the property is missing, of another type or the
    // index is out of range.
    bool has(std::string_view name) const;
    PropType type(std::string_view name) const;
    int dimension(std::string_view name) const;
    std::vector<std::string> names() const;  // in declaration order

    int getInt(std::string_view name, int index = 0) const;
    double getDouble(std::string_view name, int index = 0) const;
    std::string getString(std::string_view name, int index = 0) const;
    void* getPointer(std::string_view name, int index = 0) const;
    std::vector<int> getInts(std::string_view name) const;
    std::vector<double> getDoubles(std::string_view name) const;
    std::vector<std::string> getStrings(std::string_view name) const;

    void setInt(std::string_view name, int value, int index = 0);
    void setDouble(std::string_view name, double value, int index = 0);
    void setString(std::string_view name, const std::string& value, int index = 0);
    void setPointer(std::string_view name, void* value, int index = 0);
    void setInts(std::string_view name, const std::vector<int>& values);
    void setDoubles(std::string_view name, const std::vector<double>& values);
    void setStrings(std::string_view name, const std::vector<std::string>& values);

    // Plug-in side, with the property suite's status codes.
    OfxStatus pluginSetInt(const char* name, int index, int value);
    OfxStatus pluginSetDouble(const char* name, int index, double value);
    OfxStatus pluginSetString(const char* name, int index, const char* value);
    OfxStatus pluginSetPointer(const char* name, int index, void* value);
    OfxStatus pluginSetIntN(const char* name, int count, const int* values);
    OfxStatus pluginSetDoubleN(const char* name, int count, const double* values);
    OfxStatus pluginSetStringN(const char* name, int count, const char* const* values);
    OfxStatus pluginSetPointerN(const char* name, int count, void* const* values);
    OfxStatus pluginGetInt(const char* name, int index, int* value);
    OfxStatus pluginGetDouble(const char* name, int index, double* value);
    OfxStatus pluginGetString(const char* name, int index, char** value);
    OfxStatus pluginGetPointer(const char* name, int index, void** value);
    OfxStatus pluginGetIntN(const char* name, int count, int* values);
    OfxStatus pluginGetDoubleN(const char* name, int count, double* values);
    OfxStatus pluginGetStringN(const char* name, int count, char** values);
    OfxStatus pluginGetPointerN(const char* name, int count, void** values);
    OfxStatus pluginReset(const char* name);
    OfxStatus pluginGetDimension(const char* name, int* count);

private:
    Property* find(std::string_view name);
    const Property* find(std::string_view name) const;
    Property& require(std::string_view name, PropType type);
    const Property& require(std::string_view name, PropType type) const;
    Property& declare(const char* name, PropType type, int dimension, bool readOnly);
    // Resolves a plug-in's access: the property, or the refusal status (and a diagnostic note).
    OfxStatus lookup(const char* name, PropType type, bool write, const char* call, Property** out);
    void noteRefusal(const char* call, const char* name, const char* why);

    template <class T, class In>
    OfxStatus setOne(const char* call, PropType type, const char* name, int index, const In& value);
    template <class T, class In>
    OfxStatus setMany(const char* call, PropType type, const char* name, int count, const In* values);
    template <class T, class Out>
    OfxStatus getOne(const char* call, PropType type, const char* name, int index, Out* value);
    template <class T, class Out>
    OfxStatus getMany(const char* call, PropType type, const char* name, int count, Out* values);

    std::string role_;
    Diagnostics* diagnostics_ = nullptr;
    bool pluginReadOnly_ = false;
    std::vector<std::unique_ptr<Property>> properties_;
    std::unordered_map<std::string_view, Property*> index_;
    mutable std::mutex mutex_;
};

}  // namespace kinova::host
