// The effect's frame rate, project size and duration, with stand-ins for hosts that leave them out.

#include <cmath>
#include <cstdio>

#include "plugin/KinovaPlugin.h"
#include "render/DiagnosticLog.h"

namespace kinova {

namespace {

enum StandIn : unsigned { kFrameRate = 1, kProjectSize = 2, kDuration = 4 };

bool usable(double v) { return std::isfinite(v) && v > 0.0; }

// Logs `line` the first time this instance stands in for `which`.
void noteOnce(std::atomic<unsigned>& logged, StandIn which, const char* line)
{
    if ((logged.fetch_or(which) & which) == 0) kinova::render::diagnosticLog(line);
}

}  // namespace

double KinovaPlugin::frameRate()
{
    // Read without throwing: a host that lacks the property is one more that leaves it out.
    const double fps = getPropertySet().propGetDouble(kOfxImageEffectPropFrameRate, false);
    if (usable(fps)) return fps;
    const double clip = srcClip->getPropertySet().propGetDouble(kOfxImageEffectPropFrameRate, false);
    if (!usable(clip)) return fps;
    char line[160];
    std::snprintf(line, sizeof line, "effect frame rate %g: using the Source clip's %g", fps, clip);
    noteOnce(standInsLogged, kFrameRate, line);
    return clip;
}

OfxPointD KinovaPlugin::projectSize(double time)
{
    const OFX::PropertySet& props = getPropertySet();
    const OfxPointD size{props.propGetDouble(kOfxImageEffectPropProjectSize, 0, false),
                         props.propGetDouble(kOfxImageEffectPropProjectSize, 1, false)};
    if (usable(size.x) && usable(size.y)) return size;
    const OfxRectD rod = dstClip->getRegionOfDefinition(time);
    const OfxPointD region{rod.x2 - rod.x1, rod.y2 - rod.y1};
    if (!usable(region.x) || !usable(region.y)) return size;
    char line[160];
    std::snprintf(line, sizeof line, "effect project size %gx%g: using the Output region of definition %gx%g",
                  size.x, size.y, region.x, region.y);
    noteOnce(standInsLogged, kProjectSize, line);
    return region;
}

double KinovaPlugin::effectDuration()
{
    const double d = getPropertySet().propGetDouble(kOfxImageEffectInstancePropEffectDuration, false);
    if (usable(d)) return d;
    char line[160];
    std::snprintf(line, sizeof line, "effect duration %g: using the Output clip's frame range", d);
    noteOnce(standInsLogged, kDuration, line);
    return NAN;
}

}  // namespace kinova
