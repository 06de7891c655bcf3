// An example plug-in: maps the colour channels of its source (or only the red, green or blue
// one) through a curve over 0..1 that the user shapes in the host. The curve is a parametric
// parameter, the channel choice a string choice, both through the OFX support layer, the way
// any third-party plug-in would use them.

#include <memory>
#include <string>

#include "ofxsImageEffect.h"
#include "ofxsProcessing.H"

namespace {

// Applies one user-shaped curve to float RGBA pixels, leaving alpha as it is. The factory defines
// the curve and the channel choice, and the effect instance fetches both by the same names. For
// each render the effect checks the formats, turns the stored choice into a channel number and
// passes it with the curve and time to a processor. The processor's threads then ask the curve for
// a value per mapped channel of each pixel.
constexpr const char* kPluginIdentifier = "com.example.Curves";
constexpr unsigned int kVersionMajor = 1;
constexpr unsigned int kVersionMinor = 0;

constexpr const char* kParamCurve = "curve";
constexpr const char* kParamApply = "apply";

// The string choice's stored values: saved projects keep them whatever the menu's order.
constexpr const char* kApplyColour = "colour";
// The position of a name is its channel index in an RGBA pixel, which render relies on; reordering
// the array would map the wrong channel.
constexpr const char* kApplyChannels[] = {"red", "green", "blue"};

class CurvesProcessor : public OFX::ImageProcessor {
public:
    explicit CurvesProcessor(OFX::ImageEffect& effect) : OFX::ImageProcessor(effect) {}

    // Must be called before process(). The image and curve are borrowed and have to outlive the
    // processing; a negative onlyChannel maps red, green and blue alike.
    void setup(OFX::Image* src, OFX::ParametricParam* curve, double time, int onlyChannel)
    {
        _srcImg = src;
        _curve = curve;
        _time = time;
        _onlyChannel = onlyChannel;
    }

    // The curve is evaluated by the host for every value, so the result is the curve's own,
    // with no table in between.
    void multiThreadProcessImages(OfxRectI window) override
    {
        for (int y = window.y1; y < window.y2; ++y) {
            if (_effect.abort()) break;
            float* dst = static_cast<float*>(_dstImg->getPixelAddress(window.x1, y));
            for (int x = window.x1; x < window.x2; ++x, dst += 4) {
                // Looked up per pixel because the address is null where the source has no pixel,
                // even if its neighbour has one.
                const float* src = static_cast<const float*>(_srcImg->getPixelAddress(x, y));
                for (int c = 0; c < 4; ++c) {
                    // Index 3 is alpha and is never mapped. With _onlyChannel at 1, only green
                    // goes through the curve and the others are copied.
                    const bool mapped = c < 3 && (_onlyChannel < 0 || _onlyChannel == c);
                    // A missing source pixel counts as zero, and its mapped channels still go
                    // through the curve: one that lifts 0 to 0.1 gives 0.1 there, with alpha 0.
                    const float v = src ? src[c] : 0.0f;
                    // The first argument selects the curve; the parameter has a single dimension,
                    // so it is 0. With the default points an input of 0.5 comes out as 0.25.
                    dst[c] = mapped ? static_cast<float>(_curve->getValue(0, _time, v)) : v;
                }
            }
        }
    }

private:
    OFX::Image* _srcImg = nullptr;
    OFX::ParametricParam* _curve = nullptr;
    double _time = 0;
    int _onlyChannel = -1;
};

class CurvesPlugin : public OFX::ImageEffect {
public:
    explicit CurvesPlugin(OfxImageEffectHandle handle) : OFX::ImageEffect(handle)
    {
        _dstClip = fetchClip(kOfxImageEffectOutputClipName);
        _srcClip = fetchClip(kOfxImageEffectSimpleSourceClipName);
        _curve = fetchParametricParam(kParamCurve);
        _apply = fetchStrChoiceParam(kParamApply);
    }

    void render(const OFX::RenderArguments& args) override
    {
        // The processor steps through the output as four floats per pixel, so any other format
        // must be refused before it runs.
        if (_dstClip->getPixelDepth() != OFX::eBitDepthFloat ||
            _dstClip->getPixelComponents() != OFX::ePixelComponentRGBA)
            OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
        std::unique_ptr<OFX::Image> dst(_dstClip->fetchImage(args.time));
        std::unique_ptr<OFX::Image> src(_srcClip->fetchImage(args.time));
        // The source is required here, because the processor uses its image without a null check.
        if (!dst || !src) OFX::throwSuiteStatusException(kOfxStatFailed);
        if (src->getPixelDepth() != OFX::eBitDepthFloat || src->getPixelComponents() != OFX::ePixelComponentRGBA)
            OFX::throwSuiteStatusException(kOfxStatErrImageFormat);
        std::string apply;
        _apply->getValueAtTime(args.time, apply);
        // Stays -1 unless the stored value names a channel, so "colour" and an unknown value both
        // map all three; "blue" gives 2.
        int onlyChannel = -1;
        for (int c = 0; c < 3; ++c)
            if (apply == kApplyChannels[c]) onlyChannel = c;
        CurvesProcessor processor(*this);
        processor.setDstImg(dst.get());
        processor.setup(src.get(), _curve, args.time, onlyChannel);
        // The output image, inputs and window must all be set before process(), which returns once
        // the threads are done, so the images can then be released.
        processor.setRenderWindow(args.renderWindow);
        processor.process();
    }

private:
    OFX::Clip* _dstClip = nullptr;
    OFX::Clip* _srcClip = nullptr;
    OFX::ParametricParam* _curve = nullptr;
    OFX::StrChoiceParam* _apply = nullptr;
};

mDeclarePluginFactory(CurvesPluginFactory, {}, {})

    void CurvesPluginFactory::describe(OFX::ImageEffectDescriptor& desc)
{
    desc.setLabels("Curves", "Curves", "Colour curves");
    desc.setPluginGrouping("Examples");
    desc.setPluginDescription("Maps the colour channels, or one of them, through a curve.");
    desc.addSupportedContext(OFX::eContextFilter);
    desc.addSupportedContext(OFX::eContextGeneral);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
    desc.setSingleInstance(false);
    desc.setHostFrameThreading(false);
    desc.setSupportsMultiResolution(false);
    desc.setSupportsTiles(true);
    desc.setTemporalClipAccess(false);
    desc.setRenderTwiceAlways(false);
}

void CurvesPluginFactory::describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum)
{
    for (const char* name : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
        OFX::ClipDescriptor* clip = desc.defineClip(name);
        clip->addSupportedComponent(OFX::ePixelComponentRGBA);
        clip->setSupportsTiles(true);
    }
    OFX::PageParamDescriptor* page = desc.definePageParam("Controls");

    OFX::ParametricParamDescriptor* curve = desc.defineParametricParam(kParamCurve);
    curve->setLabels("Curve", "Curve", "Output value for each input value");
    // One dimension means one curve, shared by the channels that are mapped.
    curve->setDimension(1);
    curve->setRange(0, 1);
    curve->setDimensionLabel("value", 0);
    // By default the shadows are pressed down and the highlights kept.
    curve->addControlPoint(0, 0, 0.0, 0.0, false);
    // The final false means that the point is set without adding an animation key.
    curve->addControlPoint(0, 0, 0.5, 0.25, false);
    curve->addControlPoint(0, 0, 1.0, 1.0, false);
    page->addChild(*curve);

    OFX::StrChoiceParamDescriptor* apply = desc.defineStrChoiceParam(kParamApply);
    apply->setLabels("Apply to", "Apply to", "The channels the curve maps");
    apply->appendOption(kApplyColour, "Colour");
    apply->appendOption(kApplyChannels[0], "Red");
    apply->appendOption(kApplyChannels[1], "Green");
    apply->appendOption(kApplyChannels[2], "Blue");
    // The default is given as a stored value, not as a menu position or label.
    apply->setDefault(kApplyColour);
    page->addChild(*apply);
}

OFX::ImageEffect* CurvesPluginFactory::createInstance(OfxImageEffectHandle handle, OFX::ContextEnum)
{
    return new CurvesPlugin(handle);
}

}  // namespace

namespace OFX::Plugin {

void getPluginIDs(PluginFactoryArray& ids)
{
    // The factory has to live on after this call, since only its address goes into the list.
    static CurvesPluginFactory factory(kPluginIdentifier, kVersionMajor, kVersionMinor);
    ids.push_back(&factory);
}

}  // namespace OFX::Plugin
