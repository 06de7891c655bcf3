/*
 * Stores one parameter's value and answers it at a given time: from constant_ while keys_ is
 * empty, otherwise from keys_. Values set from outside pass through normalise before they are
 * stored. Writers end in changed(), which drops cached texts, raises the set's generation and
 * updates the animating property. The value lock belongs to the ParamSet and is not recursive, so
 * code that holds it must not call a method that locks again, such as valueAt. Control point
 * curves are kept apart in curves_ and take no part in keys or interpolation.
 */
#include "host/Param.h"

#include <algorithm>
#include <cmath>

#include "host/Diagnostics.h"
#include "host/Effect.h"
#include "host/Handles.h"
#include "host/Host.h"
#include "host/HostError.h"
#include "host/ParamSet.h"
#include "host/PropertyTables.h"
#include "host/Status.h"
#include "ofxParametricParam.h"

namespace kinova::host {
namespace {

// Key times closer than this are the same key: frame times computed in two ways may differ in
// the last bits.
constexpr double keyTolerance = 1e-9;

// Searching from time - keyTolerance also finds a key slightly below time. For time 10 and a key
// at 9.9999999995, a search from 10 would step past the key, while one from 9.999999999 lands on
// it. Returns end() when the nearest candidate is too far away or the map is empty.
template <class Map>
auto findKey(Map& keys, double time)
{
    auto it = keys.lower_bound(time - keyTolerance);
    if (it != keys.end() && std::fabs(it->first - time) <= keyTolerance) return it;
    return keys.end();
}

}  // namespace

// The owner is kept by reference and must outlive the parameter. The handle is registered last,
// after the properties are declared, so an exception on the way leaves no registered address
// behind.
Param::Param(ParamSet& owner, const ParamTypeInfo& type, const std::string& name)
    : owner_(owner),
      type_(&type),
      typeName_(type.type),
      name_(name),
      props_("parameter '" + name + "'", &owner.owner().diagnostics())
{
    declareParamDescriptor(props_, typeName_, name_);
    handles::add(this, HandleKind::Param);
}

Param::~Param() { handles::remove(this, HandleKind::Param); }

// The handle is the object's own address, which is why fromHandle looks it up in the registry by
// kind instead of just casting it back.
OfxParamHandle Param::handle() const { return reinterpret_cast<OfxParamHandle>(const_cast<Param*>(this)); }

Param* Param::fromHandle(OfxParamHandle handle) { return handles::get<Param>(handle, HandleKind::Param); }

bool Param::isInstance() const { return owner_.owner().isInstance(); }

bool Param::animates() const
{
    // Opaque bytes have no meaning between two keys: they hold one value.
    return hasValue(kind()) && kind() != ValueKind::Bytes && props_.has(kOfxParamPropAnimates) &&
           props_.getInt(kOfxParamPropAnimates) != 0;
}

namespace {

// A spatial default declared in normalised coordinates, in canonical ones: sizes scale by the
// project size, positions also move by the project offset.
void normalisedToCanonical(const std::string& doubleType, const Project& project, ParamValue& v)
{
    // The order of the flags sets which component is scaled. With only y set, i is still 0, so a
    // vertical parameter scales its single component by the height.
    struct Rule {
        const char* type;
        bool x, y, absolute;  // x: the first component is horizontal; y: the only or second one is vertical
    };
    static const Rule rules[] = {
        {kOfxParamDoubleTypeX, true, false, false}, {kOfxParamDoubleTypeXAbsolute, true, false, true},
        {kOfxParamDoubleTypeY, false, true, false}, {kOfxParamDoubleTypeYAbsolute, false, true, true},
        {kOfxParamDoubleTypeXY, true, true, false}, {kOfxParamDoubleTypeXYAbsolute, true, true, true},
    };
    // With a project 1920 wide and offset by 100, 0.5 becomes 960 for the plain X type and 1060
    // for the absolute one. A type that is not in the table leaves the value as it was declared.
    for (const Rule& r : rules) {
        if (doubleType != r.type) continue;
        int i = 0;
        // The check on v.count keeps an XY type on a one-component parameter from touching a
        // second number.
        if (r.x && i < v.count) {
            v.numbers[i] = v.numbers[i] * project.width + (r.absolute ? project.offsetX : 0);
            ++i;
        }
        if (r.y && i < v.count) v.numbers[i] = v.numbers[i] * project.height + (r.absolute ? project.offsetY : 0);
        return;
    }
}

}  // namespace

// Builds the default from the properties on each call and passes it through normalise, so it obeys
// the same rules as a value that is set. A kind without a value falls through the switch and makes
// normalise throw.
ParamValue Param::defaultValue() const
{
    ParamValue v;
    switch (kind()) {
    case ValueKind::Double: {
        auto d = props_.getDoubles(kOfxParamPropDefault);
        v.count = components();
        // Both bounds matter: a property with fewer numbers than components leaves the rest as a
        // new ParamValue has them, and extra numbers are ignored.
        for (int i = 0; i < v.count && i < static_cast<int>(d.size()); ++i) v.numbers[i] = d[i];
        // Only an instance converts to canonical coordinates; a descriptor returns the numbers as
        // declared.
        if (isInstance() && props_.has(kOfxParamPropDefaultCoordinateSystem) &&
            props_.getString(kOfxParamPropDefaultCoordinateSystem) == kOfxParamCoordinatesNormalised)
            normalisedToCanonical(props_.getString(kOfxParamPropDoubleType), owner_.owner().host().project(), v);
        break;
    }
    case ValueKind::Int:
    case ValueKind::Bool:
    case ValueKind::Choice: {
        auto d = props_.getInts(kOfxParamPropDefault);
        v.count = components();
        for (int i = 0; i < v.count && i < static_cast<int>(d.size()); ++i) v.numbers[i] = d[i];
        break;
    }
    case ValueKind::String:
    case ValueKind::Custom: v.text = props_.getString(kOfxParamPropDefault); break;
    // The explicit length keeps zero bytes inside the buffer. A null pointer or null data gives an
    // empty text.
    case ValueKind::Bytes:
        // The default is the plug-in's OfxBytes, copied: the host owns the value.
        if (const auto* b = static_cast<const OfxBytes*>(props_.getPointer(kOfxParamPropDefault)); b && b->data)
            v.text.assign(reinterpret_cast<const char*>(b->data), b->length);
        break;
    case ValueKind::StrChoice: {
        v.text = props_.getString(kOfxParamPropDefault);
        // A default that names no option selects the first one, as a menu shows it.
        const auto options = props_.getStrings(kOfxParamPropChoiceEnum);
        // isOption accepts any text while there are no options, so options.front() is reached only
        // when the list has at least one entry.
        if (!isOption(v.text)) {
            owner_.owner().diagnostics().note("string choice '" + name_ + "' defaults to '" + v.text +
                                              "', which is none of its options; the first is taken");
            v.text = options.front();
        }
        break;
    }
    default: break;
    }
    return normalise(v);
}

// The default is worked out before the lock is taken and before anything is cleared, so if it
// throws, the old value and keys remain. Control point curves are not reset.
void Param::resetToDefault()
{
    ParamValue d = defaultValue();
    std::lock_guard lock(owner_.valueMutex());
    constant_ = d;
    keys_.clear();
    changed();
}

ParamValue Param::constant() const
{
    std::lock_guard lock(owner_.valueMutex());
    return constant_;
}

// Works on a copy and reads only the type and the properties, never the stored value, so it needs
// no value lock and setters can call it before they lock.
ParamValue Param::normalise(const ParamValue& value) const
{
    if (!hasValue(kind())) throw HostError("parameter '" + name_ + "' (" + typeName_ + ") holds no value");
    ParamValue v = value;
    if (isText(kind())) {
        if (!v.isText()) throw HostError("parameter '" + name_ + "' takes a text, not " + value.toString());
        if (!isOption(v.text)) {
            std::string list;
            for (const auto& o : props_.getStrings(kOfxParamPropChoiceEnum)) list += (list.empty() ? "" : ", ") + o;
            throw HostError("parameter '" + name_ + "' takes one of its options (" + list + "), not '" + v.text + "'",
                            kOfxStatErrValue);
        }
        return v;
    }
    if (v.count != components())
        throw HostError("parameter '" + name_ + "' takes " + std::to_string(components()) + " number" +
                        (components() > 1 ? "s" : "") + ", not " + value.toString());
    // Booleans are tested against zero before any rounding, so 0.3 becomes 1. Integers and choices
    // round halves upwards: 2.5 gives 3 and -2.5 gives -2.
    for (int i = 0; i < v.count; ++i) {
        if (kind() == ValueKind::Bool)
            v.numbers[i] = v.numbers[i] != 0 ? 1 : 0;
        else if (kind() == ValueKind::Int || kind() == ValueKind::Choice)
            v.numbers[i] = std::floor(v.numbers[i] + 0.5);
    }
    return v;
}

bool Param::isOption(const std::string& text) const
{
    if (kind() != ValueKind::StrChoice) return true;
    const auto options = props_.getStrings(kOfxParamPropChoiceEnum);
    return options.empty() || std::find(options.begin(), options.end(), text) != options.end();
}

// A negative dimension counts as no curves, so callers can use the result directly as a loop
// bound.
int Param::curveCount() const
{
    if (kind() != ValueKind::Parametric) return 0;
    return std::max(0, props_.getInt(kOfxParamPropParametricDimension));
}

// Returns a copy, so the caller can walk the points without the lock. An unknown curve gives an
// empty list and creates no entry.
std::vector<Param::ControlPoint> Param::controlPoints(int curve) const
{
    std::lock_guard lock(owner_.valueMutex());
    auto it = curves_.find(curve);
    return it == curves_.end() ? std::vector<ControlPoint>{} : it->second;
}

// Takes the two points around position and blends them. With points (0, 0) and (1, 10), position
// 0.25 gives t = 0.25 and the value 2.5.
double Param::curveValue(int curve, double position) const
{
    std::lock_guard lock(owner_.valueMutex());
    auto it = curves_.find(curve);
    if (it == curves_.end() || it->second.empty()) return 0;
    const auto& points = it->second;
    if (position <= points.front().key) return points.front().value;
    if (position >= points.back().key) return points.back().value;
    // The two checks above leave only positions strictly between the first and last point, so both
    // neighbours exist and after->key is greater than before->key, which keeps the division below
    // from being by zero.
    auto after = std::upper_bound(points.begin(), points.end(), position,
                                  [](double p, const ControlPoint& c) { return p < c.key; });
    auto before = std::prev(after);
    const double t = (position - before->key) / (after->key - before->key);
    return before->value + (after->value - before->value) * t;
}

namespace {
// Keeps the points sorted and their positions unique, which curveValue depends on for its binary
// search and its division. Positions are compared exactly here, without the tolerance used for
// keys.
void insertSorted(std::vector<Param::ControlPoint>& points, double key, double value)
{
    auto it = std::lower_bound(points.begin(), points.end(), key,
                               [](const Param::ControlPoint& c, double k) { return c.key < k; });
    if (it != points.end() && it->key == key)
        it->value = value;
    else
        points.insert(it, {key, value});
}
}  // namespace

bool Param::setControlPoint(int curve, int nth, double key, double value)
{
    std::lock_guard lock(owner_.valueMutex());
    auto& points = curves_[curve];
    if (nth < 0 || nth >= static_cast<int>(points.size())) return false;
    points.erase(points.begin() + nth);
    insertSorted(points, key, value);
    changed();
    return true;
}

bool Param::deleteControlPoint(int curve, int nth)
{
    std::lock_guard lock(owner_.valueMutex());
    auto& points = curves_[curve];
    if (nth < 0 || nth >= static_cast<int>(points.size())) return false;
    points.erase(points.begin() + nth);
    changed();
    return true;
}

void Param::addControlPoint(int curve, double key, double value)
{
    std::lock_guard lock(owner_.valueMutex());
    insertSorted(curves_[curve], key, value);
    changed();
}

void Param::deleteAllControlPoints(int curve)
{
    std::lock_guard lock(owner_.valueMutex());
    curves_[curve].clear();
    changed();
}

// The two locks are held one after the other, never together. That lets both parameters share a
// set, and two copies in opposite directions cannot block each other.
void Param::copyCurvesFrom(const Param& descriptor)
{
    std::map<int, std::vector<ControlPoint>> curves;
    {
        std::lock_guard lock(descriptor.owner_.valueMutex());
        curves = descriptor.curves_;
    }
    std::lock_guard lock(owner_.valueMutex());
    curves_ = std::move(curves);
    changed();
}

// Clearing interpolatedTexts_ ends the life of the pointers that textAt took from it. Call this
// after keys_ has been updated, because the animating property is set from whether keys_ is empty.
void Param::changed()
{
    interpolatedTexts_.clear();
    owner_.touch();
    if (props_.has(kOfxParamPropIsAnimating)) props_.setInt(kOfxParamPropIsAnimating, keys_.empty() ? 0 : 1);
}

// Finds the first key at or after time, holds the end keys outside the range and blends in
// between. With integer keys 0 at time 10 and 5 at time 20, time 13 gives t = 0.3 and 1.5, which
// rounds to 2.
ParamValue Param::interpolate(double time) const
{
    if (keys_.empty()) return constant_;
    auto after = keys_.lower_bound(time);
    if (after == keys_.begin()) return after->second;
    if (after == keys_.end()) return std::prev(after)->second;
    // This matters most for kinds that step: a time a rounding error below a key must already give
    // that key, not the one before it.
    if (std::fabs(after->first - time) <= keyTolerance) return after->second;
    auto before = std::prev(after);
    if (std::fabs(before->first - time) <= keyTolerance) return before->second;
    if (!interpolatesLinearly(kind())) return before->second;  // booleans, choices and texts step
    const double t = (time - before->first) / (after->first - before->first);
    ParamValue v = before->second;
    for (int i = 0; i < v.count; ++i) {
        const double a = before->second.numbers[i], b = after->second.numbers[i];
        v.numbers[i] = a + (b - a) * t;
        if (kind() == ValueKind::Int) v.numbers[i] = std::floor(v.numbers[i] + 0.5);
    }
    return v;
}

// Sends a custom parameter to the plug-in's callback only when time lies strictly between two keys
// and a callback is set. On a key, outside the keys or without a callback, interpolate answers.
ParamValue Param::valueAt(double time) const
{
    std::unique_lock lock(owner_.valueMutex());
    if (kind() == ValueKind::Custom && keys_.size() >= 2) {
        void* callback = props_.getPointer(kOfxParamPropCustomInterpCallbackV1);
        auto after = keys_.lower_bound(time);
        if (callback && after != keys_.begin() && after != keys_.end() &&
            std::fabs(after->first - time) > keyTolerance) {
            auto before = std::prev(after);
            if (std::fabs(before->first - time) > keyTolerance) {
                // These copies are taken under the lock, because once it is released another
                // thread may change or erase the keys that the iterators point to.
                ParamValue a = before->second, b = after->second;
                double t0 = before->first, t1 = after->first;
                lock.unlock();  // the plug-in's callback may read parameters
                return customInterpolate(time, a, t0, b, t1);
            }
        }
    }
    return interpolate(time);
}

// Must be called without the value lock, since the callback may come back for parameter values.
// The amount passed is the position between the keys: for keys at 10 and 20, time 15 gives 0.5.
ParamValue Param::customInterpolate(double time, const ParamValue& before, double t0, const ParamValue& after,
                                    double t1) const
{
    auto* callback =
        reinterpret_cast<OfxCustomParamInterpFuncV1*>(props_.getPointer(kOfxParamPropCustomInterpCallbackV1));
    Diagnostics* diagnostics = &owner_.owner().diagnostics();
    // Both property sets live only for this call, so their handles are valid only until the
    // callback returns.
    PropertySet in("custom interpolation arguments of '" + name_ + "'", diagnostics);
    in.addDouble(kOfxPropTime, 1, {time});
    in.addString(kOfxParamPropCustomValue, 2, {before.text, after.text});
    in.addDouble(kOfxParamPropInterpolationTime, 2, {t0, t1});
    in.addDouble(kOfxParamPropInterpolationAmount, 1, {(time - t0) / (t1 - t0)});
    in.setPluginReadOnly(true);
    PropertySet out("custom interpolation result of '" + name_ + "'", diagnostics);
    // Starting from the earlier key's text means that a callback which succeeds without writing a
    // result also holds that key.
    out.addString(kOfxParamPropCustomValue, 1, {before.text});
    OfxStatus status = kOfxStatFailed;
    // A C++ exception from the callback is turned into a failure status here and does not reach
    // the host's callers.
    try {
        status = callback(owner_.handle(), in.handle(), out.handle());
    } catch (...) {
        status = kOfxStatErrFatal;
    }
    ParamValue v;
    v.text = succeeded(status) ? out.getString(kOfxParamPropCustomValue) : before.text;
    if (!succeeded(status))
        diagnostics->note("custom interpolation of '" + name_ + "' failed; the earlier key is held");
    return v;
}

int Param::numKeys() const
{
    std::lock_guard lock(owner_.valueMutex());
    return static_cast<int>(keys_.size());
}

std::vector<double> Param::keyTimes() const
{
    std::lock_guard lock(owner_.valueMutex());
    std::vector<double> out;
    for (const auto& k : keys_) out.push_back(k.first);
    return out;
}

void Param::setConstant(const ParamValue& value)
{
    ParamValue v = normalise(value);
    std::lock_guard lock(owner_.valueMutex());
    constant_ = v;
    changed();
}

// A key within the tolerance keeps its original time and only its value is replaced, so setting
// the same frame twice does not add a second key a few bits away.
void Param::setKey(double time, const ParamValue& value)
{
    ParamValue v = normalise(value);
    std::lock_guard lock(owner_.valueMutex());
    auto it = findKey(keys_, time);
    if (it != keys_.end())
        it->second = v;
    else
        keys_.emplace(time, v);
    changed();
}

bool Param::hasKeyAt(double time) const
{
    std::lock_guard lock(owner_.valueMutex());
    return findKey(keys_, time) != keys_.end();
}

bool Param::deleteKey(double time)
{
    std::lock_guard lock(owner_.valueMutex());
    auto it = findKey(keys_, time);
    if (it == keys_.end()) return false;
    // Without keys the constant is what interpolate returns, so the value has to be saved before
    // the erase destroys it.
    if (keys_.size() == 1) constant_ = it->second;
    keys_.erase(it);
    changed();
    return true;
}

void Param::deleteAllKeys(double keepTime)
{
    std::lock_guard lock(owner_.valueMutex());
    // Evaluated before the keys are cleared. It uses interpolate because valueAt would lock the
    // mutex again, so a custom parameter between two keys keeps the earlier text and the callback
    // is not run.
    if (!keys_.empty()) constant_ = interpolate(keepTime);
    keys_.clear();
    changed();
}

// The range is tested on the source's own times, before the shift, and includes both ends: with
// range 10 to 20 and offset 5, a key at 12 arrives at 17 and a key at 8 is left out. The keys that
// were here before are replaced, not merged.
void Param::copyFrom(const Param& from, double offset, const OfxRangeD* range)
{
    ParamValue constant;
    std::map<double, ParamValue> keys;
    {
        std::lock_guard lock(from.owner_.valueMutex());
        constant = from.constant_;
        for (const auto& k : from.keys_)
            if (!range || (k.first >= range->min && k.first <= range->max)) keys.emplace(k.first + offset, k.second);
    }
    std::unique_lock lock(owner_.valueMutex(), std::defer_lock);
    if (&from.owner_ != &owner_) lock.lock();  // one parameter set shares one lock
    constant_ = constant;
    keys_ = std::move(keys);
    changed();
}

// Leaves *time untouched when it returns false. Keys count from 0 in time order.
bool Param::keyTime(unsigned nth, double* time) const
{
    std::lock_guard lock(owner_.valueMutex());
    if (nth >= keys_.size()) return false;
    *time = std::next(keys_.begin(), nth)->first;
    return true;
}

// With keys at 1, 5 and 9 and time 5, direction -1 gives 0, direction 0 gives 1 and direction 1
// gives 2. A key within the tolerance counts as being at time, so it is neither before nor after.
int Param::keyIndex(double time, int direction) const
{
    std::lock_guard lock(owner_.valueMutex());
    int index = 0, found = -1;
    for (const auto& k : keys_) {
        const bool same = std::fabs(k.first - time) <= keyTolerance;
        if (direction == 0 && same) return index;
        // No return here: the keys come in time order, so later matches overwrite found until it
        // holds the last key before time.
        if (direction < 0 && k.first < time && !same) found = index;
        if (direction > 0 && k.first > time && !same) return index;
        ++index;
    }
    return found;
}

const char* Param::textAt(double time) const
{
    if (kind() == ValueKind::Custom) {
        // Must come before the lock below, because valueAt takes the same mutex and may run the
        // plug-in's callback.
        ParamValue v = valueAt(time);
        std::lock_guard lock(owner_.valueMutex());
        // Pointers into stored keys stay valid; an interpolated text is kept per time.
        auto it = findKey(keys_, time);
        if (keys_.empty()) return constant_.text.c_str();
        if (it != keys_.end()) return it->second.text.c_str();
        if (time <= keys_.begin()->first) return keys_.begin()->second.text.c_str();
        if (time >= keys_.rbegin()->first) return keys_.rbegin()->second.text.c_str();
        // The local v dies on return, so the text is moved into storage that the parameter owns
        // until the next changed().
        auto& kept = interpolatedTexts_[time];
        kept = v.text;
        return kept.c_str();
    }
    std::lock_guard lock(owner_.valueMutex());
    if (keys_.empty()) return constant_.text.c_str();
    // Finds the first key clearly after time, so the one before it is the key in force. Adding the
    // tolerance makes a time 1e-10 below a key select that key, as interpolate does.
    auto after = keys_.upper_bound(time + keyTolerance);
    if (after == keys_.begin()) return after->second.text.c_str();
    return std::prev(after)->second.text.c_str();
}

double Param::derivative(double time, int component) const
{
    // Central difference over a tenth of a frame either side: exact inside a linear segment,
    // the mean of the two slopes on a key.
    const double h = 0.1;
    // With keys (0, 0) and (10, 20), time 5 gives (10.2 - 9.8) / 0.2 = 2, and the last key gives
    // (20 - 19.8) / 0.2 = 1, because the curve is flat after it.
    return (valueAt(time + h).numbers[component] - valueAt(time - h).numbers[component]) / (2 * h);
}

double Param::integral(double time1, double time2, int component) const
{
    // Swapped limits negate the area, so the code below can assume time1 <= time2.
    if (time2 < time1) return -integral(time2, time1, component);
    // The curve is linear between keys and constant outside them, so trapezoids over the key
    // times are exact.
    std::vector<double> cuts{time1};
    // With keys (0, 0) and (10, 10), the span from 5 to 15 is cut at 10: 37.5 for the slope plus
    // 50 for the held part gives 87.5. Without that cut, a single trapezoid would give 75.
    for (double k : keyTimes())
        if (k > time1 && k < time2) cuts.push_back(k);
    cuts.push_back(time2);
    double sum = 0;
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        const double a = valueAt(cuts[i - 1]).numbers[component], b = valueAt(cuts[i]).numbers[component];
        sum += (a + b) * 0.5 * (cuts[i] - cuts[i - 1]);
    }
    return sum;
}

}  // namespace kinova::host
