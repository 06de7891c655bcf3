// Reading the creative controls at one time, one host read per field.

#include "plugin/instance/KinovaPlugin.h"

#include "engine/creative/Controls.h"
#include "plugin/catalogue/ParameterIds.h"

using namespace kinova::creative;

namespace kinova {

namespace {

// Both components come from one host call, which writes them through the references to x and y.
// The pointer must already have been fetched.
Vec2 read2D(OFX::Double2DParam* p, double time)
{
    Vec2 v;
    p->getValueAtTime(time, v.x, v.y);
    return v;
}

}  // namespace

// Depends on the constructor having filled the handle maps and the four 2D pointers, which it does
// before its own call here. A map lookup with at() throws std::out_of_range for an id that was not
// fetched as that kind, so a field's reader must match the kind its catalogue row declares.
creative::Controls KinovaPlugin::creativeAt(double time) const
{
    // The option index comes back as the host's integer and is narrowed to the fixed-width type
    // without a range check.
    const auto choice = [&](const char* id) {
        return static_cast<int32_t>(handles_.choiceParams.at(id)->getValueAtTime(time));
    };
    const auto flag = [&](const char* id) { return handles_.booleanParams.at(id)->getValueAtTime(time); };
    const auto number = [&](const char* id) { return handles_.doubleParams.at(id)->getValueAtTime(time); };

    // Every read uses the same time, so animated parameters are sampled at one moment. Values are
    // stored as read: nothing is clamped or converted here.
    creative::Controls c;
    c.preset = choice(ids::preset);
    c.usage = choice(ids::usage);
    c.material = choice(ids::material);
    c.pathEnabled = flag(ids::pathEnabled);
    // The 2D positions have their own pointers because the constructor's catalogue loop sorts rows
    // into choice, double and boolean maps only.
    c.pathControl1 = read2D(handles_.pathControl1, time);
    c.pathControl2 = read2D(handles_.pathControl2, time);
    c.pathFollow = number(ids::pathFollow);
    c.anticipation = flag(ids::anticipation);
    c.anticipationAmount = number(ids::anticipationAmount);
    c.anticipationDuration = number(ids::anticipationDuration);
    c.arrival = number(ids::arrival);
    c.amplitude = number(ids::amplitude);
    c.rebound = number(ids::rebound);
    c.exitForce = number(ids::exitForce);
    c.exitSpeed = number(ids::exitSpeed);
    c.gelContinuous = flag(ids::gelContinuous);
    c.gelForce = number(ids::gelForce);
    c.exitDuration = number(ids::exitDuration);
    c.totalDuration = number(ids::totalDuration);
    c.customStart = flag(ids::customStart);
    c.startPosition = read2D(handles_.startPosition, time);
    c.startSize = number(ids::startSize);
    c.startAngle = number(ids::startAngle);
    c.endPosition = read2D(handles_.endPosition, time);
    c.endSize = number(ids::endSize);
    c.endAngle = number(ids::endAngle);
    c.delay = number(ids::delay);
    c.margin = number(ids::margin);
    c.fit = choice(ids::fit);
    c.movement = choice(ids::movement);
    c.loopPeriod = number(ids::loopPeriod);
    c.loopAmount = number(ids::loopAmount);
    c.deformation = flag(ids::deformation);
    c.deformationAmount = number(ids::deformationAmount);
    c.deformationSmooth = number(ids::deformationSmooth);
    c.fade = flag(ids::fade);
    c.workflow = choice(ids::workflow);
    c.progress = number(ids::progress);
    return c;
}

}  // namespace kinova
