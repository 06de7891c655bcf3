// The effect's frame range and the Source frame an output frame reads.

#include <algorithm>
#include <cmath>

#include "plugin/catalogue/ParameterIds.h"
#include "plugin/instance/KinovaPlugin.h"
#include "render/FrameRangeRule.h"
#include "render/SourceTimeRule.h"

namespace ids = kinova::creative::ids;

namespace kinova {

OfxRangeD KinovaPlugin::effectFrameRange(double time)
{
    kinova::render::FrameRangeFacts facts;
    facts.frameRate = frameRate();
    // Without a time line suite the bounds read 0..0, which would pass for a real one-frame time
    // line on frames 0 and 1; unknown bounds let the clip's range decide instead.
    if (OFX::getImageEffectHostDescription()->supportsTimeLineSuite)
        timeLineGetBounds(facts.timelineFirst, facts.timelineLast);
    else
        facts.timelineFirst = facts.timelineLast = std::nan("");
    const OfxRangeD clip = handles_.dstClip->getFrameRange();
    facts.clipFirst = clip.min;
    facts.clipLast = clip.max;
    facts.effectDuration = effectDuration();
    const kinova::render::FrameSpan span = kinova::render::chooseFrameRange(time, facts);
    return OfxRangeD{span.min, span.max};
}

double KinovaPlugin::sourceTime(double time)
{
    kinova::render::SourceTimeFacts facts;
    facts.stopMotion = handles_.booleanParams.at(ids::stopMotion)->getValueAtTime(time);
    if (!facts.stopMotion) return time;
    facts.stopScope = handles_.choiceParams.at(ids::stopScope)->getValueAtTime(time);
    facts.temporalAccess = OFX::getImageEffectHostDescription()->temporalClipAccess;
    facts.stopFps = handles_.doubleParams.at(ids::stopFps)->getValueAtTime(time);
    facts.frameRate = frameRate();
    if (facts.stopScope != kStopImageAndAnimation || !facts.temporalAccess || facts.stopFps >= facts.frameRate)
        return time;
    const OfxRangeD range = effectFrameRange(time);
    facts.range = {range.min, range.max};
    const OfxRangeD source = handles_.srcClip->getFrameRange();
    facts.sourceFirst = source.min;
    facts.sourceLast = source.max;
    return kinova::render::chooseSourceTime(time, facts);
}

}  // namespace kinova
