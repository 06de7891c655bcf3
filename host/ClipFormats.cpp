/*
 * Picks a depth or components by walking the host's own order of preference and taking the first
 * entry that the supported list holds.
 */
#include "host/ClipFormats.h"

#include <algorithm>

#include "ofxImageEffect.h"

namespace kinova::host {

std::string preferredDepth(const PropertySet& effect)
{
    const auto depths = effect.getStrings(kOfxImageEffectPropSupportedPixelDepths);
    // The plug-in's order does not count: a list of byte, then float gives float.
    for (const char* d : {kOfxBitDepthFloat, kOfxBitDepthShort, kOfxBitDepthByte})
        if (std::find(depths.begin(), depths.end(), d) != depths.end()) return d;
    // Also reached when the list holds just depths outside the three above, such as half.
    return kOfxBitDepthFloat;
}

std::string preferredComponents(const PropertySet& clip)
{
    const auto comps = clip.getStrings(kOfxImageEffectPropSupportedComponents);
    for (const char* c : {kOfxImageComponentRGBA, kOfxImageComponentRGB, kOfxImageComponentAlpha})
        if (std::find(comps.begin(), comps.end(), c) != comps.end()) return c;
    return kOfxImageComponentRGBA;
}

bool listed(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace kinova::host
