// The describe action: labels, grouping, description, contexts, depth and capabilities.

#include "interaction/actions/MotionOverlayDescriptor.h"
#include "plugin/KinovaFactory.h"
#include "plugin/PluginIdentity.h"

void KinovaFactory::describe(OFX::ImageEffectDescriptor& desc)
{
    desc.setLabels(kinova::kPluginLabel, kinova::kPluginLabel, kinova::kPluginLabel);
    desc.setPluginGrouping(kinova::kPluginGrouping);
    desc.setPluginDescription(kinova::kPluginDescription);

    desc.addSupportedContext(OFX::eContextFilter);
    desc.addSupportedContext(OFX::eContextGeneral);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);

    desc.setSingleInstance(false);
    desc.setHostFrameThreading(false);
    desc.setSupportsMultiResolution(false);
    desc.setSupportsTiles(false);
    // Stop motion may hold an earlier source frame.
    desc.setTemporalClipAccess(true);
    desc.setRenderTwiceAlways(false);
    desc.setSupportsMultipleClipPARs(false);
    desc.setSupportsMetalRender(true);
    // Render thread safety, clip depths and sequential render keep the API's defaults.

    // The descriptor takes ownership of the overlay's descriptor.
    desc.setOverlayInteractDescriptor(new kinova::MotionOverlayDescriptor);
}
