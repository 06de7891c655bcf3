// The effect's frame rate, project size, pixel aspect and duration, with stand-ins for hosts that
// leave them out.

#include <cmath>
#include <cstdio>

#include "plugin/instance/KinovaPlugin.h"
#include "plugin/instance/KnownProject.h"
#include "render/DiagnosticLog.h"

using kinova::plugin::KnownProject;

namespace kinova {

namespace {

enum StandIn : unsigned { kFrameRate = 1, kProjectSize = 2, kDuration = 4, kPixelAspect = 8 };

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
    KnownProject read;
    read.frameRate = fps;
    if (usable(fps)) {
        kinova::plugin::rememberProject(read);
        return fps;
    }
    char line[160];
    // The Output clip runs at the effect's rate in most hosts; the Source clip's is the footage's,
    // which may differ from the project's, so it comes last.
    const double known = kinova::plugin::knownProject().frameRate;
    const double output = handles_.dstClip->getPropertySet().propGetDouble(kOfxImageEffectPropFrameRate, false);
    const double source = handles_.srcClip->getPropertySet().propGetDouble(kOfxImageEffectPropFrameRate, false);
    double chosen = fps;
    if (usable(known)) {
        chosen = known;
        std::snprintf(line, sizeof line, "effect frame rate %g: using the last one the host gave, %g", fps, known);
    } else if (usable(output)) {
        chosen = output;
        std::snprintf(line, sizeof line, "effect frame rate %g: using the Output clip's %g", fps, output);
    } else if (usable(source)) {
        chosen = source;
        std::snprintf(line, sizeof line, "effect frame rate %g: using the Source clip's %g", fps, source);
    } else {
        return fps;
    }
    noteOnce(standInsLogged, kFrameRate, line);
    return chosen;
}

OfxPointD KinovaPlugin::projectSize(double time)
{
    const OFX::PropertySet& props = getPropertySet();
    const OfxPointD size{props.propGetDouble(kOfxImageEffectPropProjectSize, 0, false),
                         props.propGetDouble(kOfxImageEffectPropProjectSize, 1, false)};
    if (usable(size.x) && usable(size.y)) {
        KnownProject read;
        read.width = size.x;
        read.height = size.y;
        kinova::plugin::rememberProject(read);
        return size;
    }
    char line[160];
    const KnownProject known = kinova::plugin::knownProject();
    OfxPointD chosen = size;
    if (usable(known.width) && usable(known.height)) {
        chosen = {known.width, known.height};
        std::snprintf(line, sizeof line, "effect project size %gx%g: using the last one the host gave, %gx%g", size.x,
                      size.y, known.width, known.height);
    } else {
        // The Output region is the footage's in most hosts, which may differ from the project's.
        const OfxRectD rod = handles_.dstClip->getRegionOfDefinition(time);
        const OfxPointD region{rod.x2 - rod.x1, rod.y2 - rod.y1};
        if (!usable(region.x) || !usable(region.y)) return size;
        chosen = region;
        std::snprintf(line, sizeof line, "effect project size %gx%g: using the Output region of definition %gx%g",
                      size.x, size.y, region.x, region.y);
    }
    noteOnce(standInsLogged, kProjectSize, line);
    return chosen;
}

double KinovaPlugin::pixelAspectRatio()
{
    const double par = getPropertySet().propGetDouble(kOfxImageEffectPropProjectPixelAspectRatio, false);
    if (usable(par)) {
        KnownProject read;
        read.pixelAspect = par;
        kinova::plugin::rememberProject(read);
        return par;
    }
    char line[160];
    const double known = kinova::plugin::knownProject().pixelAspect;
    const double output = handles_.dstClip->getPropertySet().propGetDouble(kOfxImagePropPixelAspectRatio, false);
    double chosen = 1.0;
    if (usable(known)) {
        chosen = known;
        std::snprintf(line, sizeof line, "effect pixel aspect %g: using the last one the host gave, %g", par, known);
    } else if (usable(output)) {
        chosen = output;
        std::snprintf(line, sizeof line, "effect pixel aspect %g: using the Output clip's %g", par, output);
    } else {
        std::snprintf(line, sizeof line, "effect pixel aspect %g: using square pixels", par);
    }
    noteOnce(standInsLogged, kPixelAspect, line);
    return chosen;
}

double KinovaPlugin::effectDuration()
{
    const double d = getPropertySet().propGetDouble(kOfxImageEffectInstancePropEffectDuration, false);
    if (usable(d)) {
        KnownProject read;
        read.duration = d;
        kinova::plugin::rememberProject(read);
        return d;
    }
    char line[160];
    const double known = kinova::plugin::knownProject().duration;
    if (usable(known)) {
        std::snprintf(line, sizeof line, "effect duration %g: using the last one the host gave, %g", d, known);
        noteOnce(standInsLogged, kDuration, line);
        return known;
    }
    std::snprintf(line, sizeof line, "effect duration %g: using the Output clip's frame range", d);
    noteOnce(standInsLogged, kDuration, line);
    return NAN;
}

double KinovaPlugin::displayAspect(double width, double height)
{
    return height > 0.0 ? width * pixelAspectRatio() / height : 1.0;
}

}  // namespace kinova
