// Feeds arbitrary creative controls, clip length, frame rate, frame size and time to the motion
// engine: the plan must come out finite and in range, and so must every field of the pose.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/State.h"
#include "engine/creative/Controls.h"
#include "engine/creative/CreativeEvaluate.h"
#include "engine/creative/Resolve.h"
// The engine tests' own checks of a plan and a pose.
#include "tests/engine/PoseChecks.h"

namespace {

void require(bool condition)
{
    if (!condition) std::abort();
}

// Reads the input as a sequence of values. Each number starts with a selector byte: raw bits
// (any double, NaN payloads included), one of the values hosts get wrong, a panel-sized number,
// or the field's own default. Past the end every field keeps its default.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    double number(double fallback)
    {
        const uint8_t selector = byte();
        switch (selector % 4) {
        case 0: {
            if (size_ - used_ < sizeof(double)) return fallback;
            double v;
            std::memcpy(&v, data_ + used_, sizeof v);
            used_ += sizeof v;
            return v;
        }
        case 1: {
            static const double special[] = {std::numeric_limits<double>::quiet_NaN(),
                                             std::numeric_limits<double>::infinity(),
                                             -std::numeric_limits<double>::infinity(),
                                             0.0,
                                             -0.0,
                                             1e308,
                                             -1e308,
                                             std::numeric_limits<double>::denorm_min(),
                                             3.4028234663852886e38,
                                             -3.4028234663852886e38,
                                             1e-300,
                                             2147483648.0,
                                             -2147483649.0,
                                             0.5,
                                             1.0,
                                             100.0};
            return special[(selector / 4) % (sizeof special / sizeof special[0])];
        }
        case 2: {
            const uint8_t hi = byte(), lo = byte();
            return static_cast<int16_t>(static_cast<uint16_t>(hi << 8 | lo)) / 100.0;
        }
        default: return fallback;
        }
    }

    int32_t choice(int32_t fallback)
    {
        const uint8_t selector = byte();
        if (selector < 192) return selector % 8 - 1;  // the options and one past each end
        if (size_ - used_ < sizeof(int32_t)) return fallback;
        int32_t v;
        std::memcpy(&v, data_ + used_, sizeof v);
        used_ += sizeof v;
        return v;
    }

    bool flag(bool fallback)
    {
        if (used_ >= size_) return fallback;
        return byte() & 1;
    }

    void point(kinova::creative::Vec2& p)
    {
        p.x = number(p.x);
        p.y = number(p.y);
    }

private:
    uint8_t byte() { return used_ < size_ ? data_[used_++] : 3; }  // 3 selects the default

    const uint8_t* data_;
    size_t size_;
    size_t used_ = 0;
};

// The continuous gel scans 120 samples per second of clip up to the time asked, by design; a
// time this far into a gel clip is folded back so that one input stays well under a second.
constexpr double kGelScanLimit = 10.0;

constexpr double kTimeSpan = 2.0 * 86400.0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using kinova::creative::Controls;
    Input in(data, size);
    Controls c;
    c.preset = in.choice(c.preset);
    c.usage = in.choice(c.usage);
    c.material = in.choice(c.material);
    c.pathEnabled = in.flag(c.pathEnabled);
    in.point(c.pathControl1);
    in.point(c.pathControl2);
    c.pathFollow = in.number(c.pathFollow);
    c.anticipation = in.flag(c.anticipation);
    c.anticipationAmount = in.number(c.anticipationAmount);
    c.anticipationDuration = in.number(c.anticipationDuration);
    c.arrival = in.number(c.arrival);
    c.amplitude = in.number(c.amplitude);
    c.rebound = in.number(c.rebound);
    c.exitForce = in.number(c.exitForce);
    c.exitSpeed = in.number(c.exitSpeed);
    c.gelContinuous = in.flag(c.gelContinuous);
    c.gelForce = in.number(c.gelForce);
    c.exitDuration = in.number(c.exitDuration);
    c.totalDuration = in.number(c.totalDuration);
    c.customStart = in.flag(c.customStart);
    in.point(c.startPosition);
    c.startSize = in.number(c.startSize);
    c.startAngle = in.number(c.startAngle);
    in.point(c.endPosition);
    c.endSize = in.number(c.endSize);
    c.endAngle = in.number(c.endAngle);
    c.delay = in.number(c.delay);
    c.margin = in.number(c.margin);
    c.fit = in.choice(c.fit);
    c.movement = in.choice(c.movement);
    c.loopPeriod = in.number(c.loopPeriod);
    c.loopAmount = in.number(c.loopAmount);
    c.deformation = in.flag(c.deformation);
    c.deformationAmount = in.number(c.deformationAmount);
    c.deformationSmooth = in.number(c.deformationSmooth);
    c.fade = in.flag(c.fade);
    c.workflow = in.choice(c.workflow);
    c.progress = in.number(c.progress);
    const double clip = in.number(3.0);
    const double rate = in.number(25.0);
    const double width = in.number(1920.0);
    const double height = in.number(1080.0);
    // The time is any number within two days either side of the start: the host's frame times lie
    // within a day of the clip (longer clips are cut to a day), and a NaN time has no pose.
    double time = in.number(0.5);
    if (!std::isfinite(time)) time = 0.5;
    time = std::fmod(time, kTimeSpan);

    const kinova::creative::Plan plan = kinova::creative::resolve(c, clip, rate, width, height);
    require(kinova::test::planFinite(plan));
    const kinova::Controls& k = plan.controls;

    if (k.gelContinuous && std::min(plan.clipDuration, time) > kGelScanLimit) time = std::fmod(time, kGelScanLimit);
    const kinova::State s = kinova::creative::evaluate(time, clip, rate, width, height, c);
    require(kinova::test::allFinite(s));
    return 0;
}
