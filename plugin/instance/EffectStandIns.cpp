// The effect's frame rate, project size, pixel aspect and duration, with stand-ins for hosts that
// leave them out.

#include <cmath>
#include <cstdio>
#include <initializer_list>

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

// Where a stand-in comes from, in the words of the log line, with its value (in the line too when
// `shown`).
struct Source {
    const char* words;
    double value;
    bool shown = true;
};

// The value `own` the host gave for `what`, remembered for other instances when usable; otherwise
// the last one remembered, then the first usable of `sources`, then `fallback` (with no words, the
// host's own value goes back unnoted). The stand-in is noted once per instance.
double ownOrStandIn(std::atomic<unsigned>& logged, StandIn which, const char* what, double own,
                    double KnownProject::*field, std::initializer_list<Source> sources, Source fallback)
{
    if (usable(own)) {
        KnownProject read;
        read.*field = own;
        kinova::plugin::rememberProject(read);
        return own;
    }
    Source chosen = fallback;
    const double known = kinova::plugin::knownProject().*field;
    if (usable(known)) {
        chosen = {"the last one the host gave,", known};
    } else {
        for (const Source& source : sources)
            if (usable(source.value)) {
                chosen = source;
                break;
            }
    }
    if (!chosen.words) return own;
    char line[160];
    if (!chosen.shown)
        std::snprintf(line, sizeof line, "effect %s %g: using %s", what, own, chosen.words);
    else
        std::snprintf(line, sizeof line, "effect %s %g: using %s %g", what, own, chosen.words, chosen.value);
    noteOnce(logged, which, line);
    return chosen.value;
}

}  // namespace

double KinovaPlugin::frameRate()
{
    // Read without throwing: a host that lacks the property is one more that leaves it out. The Output
    // clip runs at the effect's rate in most hosts; the Source clip's is the footage's, which may
    // differ from the project's, so it comes last.
    const auto rateOf = [](OFX::Clip* clip) {
        return clip->getPropertySet().propGetDouble(kOfxImageEffectPropFrameRate, false);
    };
    return ownOrStandIn(standInsLogged, kFrameRate, "frame rate",
                        getPropertySet().propGetDouble(kOfxImageEffectPropFrameRate, false), &KnownProject::frameRate,
                        {{"the Output clip's", rateOf(handles_.dstClip)},
                         {"the Source clip's", rateOf(handles_.srcClip)}},
                        {nullptr, 0.0});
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
    const double output = handles_.dstClip->getPropertySet().propGetDouble(kOfxImagePropPixelAspectRatio, false);
    return ownOrStandIn(standInsLogged, kPixelAspect, "pixel aspect",
                        getPropertySet().propGetDouble(kOfxImageEffectPropProjectPixelAspectRatio, false),
                        &KnownProject::pixelAspect, {{"the Output clip's", output}}, {"square pixels", 1.0, false});
}

double KinovaPlugin::effectDuration()
{
    // NaN lets the frame range take the Output clip's.
    return ownOrStandIn(standInsLogged, kDuration, "duration",
                        getPropertySet().propGetDouble(kOfxImageEffectInstancePropEffectDuration, false),
                        &KnownProject::duration, {}, {"the Output clip's frame range", NAN, false});
}

double KinovaPlugin::displayAspect(double width, double height)
{
    return height > 0.0 ? width * pixelAspectRatio() / height : 1.0;
}

}  // namespace kinova
