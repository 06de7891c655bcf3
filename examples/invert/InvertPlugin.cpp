// An example plug-in: inverts the colour channels of its source and keeps alpha. It uses only the
// OFX support layer, the way any third-party plug-in would.

#include <memory>

#include "ofxsImageEffect.h"
#include "ofxsProcessing.H"

namespace {

// Inverts colour for RGBA and RGB images and copies alpha, in three bit depths. The effect turns
// the output's components and depth, known only at run time, into template arguments in two steps,
// so the pixel loop is compiled for each combination. It then fetches the images, checks that they
// match and hands them to the processor, whose threads fill the render window. A missing source
// gives zeros instead of an error.
constexpr const char* kPluginIdentifier = "com.example.Invert";
constexpr unsigned int kVersionMajor = 1;
constexpr unsigned int kVersionMinor = 0;

// The processor only computes over its window; the effect gathers the images.
class InvertBase : public OFX::ImageProcessor {
public:
    explicit InvertBase(OFX::ImageEffect& effect) : OFX::ImageProcessor(effect) {}
    // Null is accepted and leads to zeros in the output. The image stays owned by the caller,
    // which must keep it until process() returns.
    void setSrcImg(OFX::Image* v) { _srcImg = v; }

protected:
    OFX::Image* _srcImg = nullptr;
};

// maxValue is the number that stands for full intensity in PIX: 255 or 65535 for the integer
// types, 1 for float.
template <class PIX, int nComponents, int maxValue>
class Inverter : public InvertBase {
public:
    using InvertBase::InvertBase;

    void multiThreadProcessImages(OfxRectI window) override
    {
        for (int y = window.y1; y < window.y2; ++y) {
            if (_effect.abort()) break;
            PIX* dst = static_cast<PIX*>(_dstImg->getPixelAddress(window.x1, y));
            for (int x = window.x1; x < window.x2; ++x) {
                // Null both when there is no source image and when the source has no pixel at this
                // position, so one test below covers the two cases.
                const PIX* src = _srcImg ? static_cast<const PIX*>(_srcImg->getPixelAddress(x, y)) : nullptr;
                for (int c = 0; c < nComponents; ++c) {
                    // Colour channels invert; alpha (the last of four, or the only one) is kept.
                    const bool isAlpha = (nComponents == 4 && c == 3) || nComponents == 1;
                    // A missing pixel is zero in all channels, alpha included, not the inverse of
                    // black. Otherwise a byte of 200 becomes 55 and a float of 0.25 becomes 0.75;
                    // floats are not clamped, so 1.5 becomes -0.5.
                    if (!src)
                        dst[c] = PIX(0);
                    else
                        dst[c] = isAlpha ? src[c] : PIX(maxValue - src[c]);
                }
                // The output pointer is fetched once per row and moves by whole pixels, so it must
                // advance for missing source pixels too.
                dst += nComponents;
            }
        }
    }
};

class InvertPlugin : public OFX::ImageEffect {
public:
    explicit InvertPlugin(OfxImageEffectHandle handle) : OFX::ImageEffect(handle)
    {
        _dstClip = fetchClip(kOfxImageEffectOutputClipName);
        _srcClip = fetchClip(kOfxImageEffectSimpleSourceClipName);
    }

    void render(const OFX::RenderArguments& args) override
    {
        const OFX::BitDepthEnum depth = _dstClip->getPixelDepth();
        const OFX::PixelComponentEnum components = _dstClip->getPixelComponents();
        // Fixes the component count first, and renderDepth then adds the type and maximum: RGB at
        // 16 bits ends in Inverter<unsigned short, 3, 65535>.
        switch (components) {
        case OFX::ePixelComponentRGBA: renderDepth<4>(args, depth); break;
        case OFX::ePixelComponentRGB: renderDepth<3>(args, depth); break;
        case OFX::ePixelComponentAlpha: renderDepth<1>(args, depth); break;
        default: OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
        }
    }

private:
    template <int nComponents>
    void renderDepth(const OFX::RenderArguments& args, OFX::BitDepthEnum depth)
    {
        switch (depth) {
        case OFX::eBitDepthUByte: renderWith<Inverter<unsigned char, nComponents, 255>>(args); break;
        case OFX::eBitDepthUShort: renderWith<Inverter<unsigned short, nComponents, 65535>>(args); break;
        case OFX::eBitDepthFloat: renderWith<Inverter<float, nComponents, 1>>(args); break;
        default: OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
        }
    }

    template <class Processor>
    void renderWith(const OFX::RenderArguments& args)
    {
        std::unique_ptr<OFX::Image> dst(_dstClip->fetchImage(args.time));
        if (!dst) OFX::throwSuiteStatusException(kOfxStatFailed);
        std::unique_ptr<OFX::Image> src(_srcClip->fetchImage(args.time));
        // The processor reads the source with the output's pixel type and component count, so a
        // mismatch has to stop the render.
        if (src &&
            (src->getPixelDepth() != dst->getPixelDepth() || src->getPixelComponents() != dst->getPixelComponents()))
            OFX::throwSuiteStatusException(kOfxStatErrImageFormat);
        // The images are declared before the processor, so they are destroyed after it and its
        // borrowed pointers stay valid throughout.
        Processor processor(*this);
        processor.setDstImg(dst.get());
        processor.setSrcImg(src.get());
        processor.setRenderWindow(args.renderWindow);
        processor.process();
    }

    OFX::Clip* _dstClip = nullptr;
    OFX::Clip* _srcClip = nullptr;
};

// Declares the factory class with empty load and unload steps; its other methods are defined
// below.
mDeclarePluginFactory(InvertPluginFactory, {}, {})

    void InvertPluginFactory::describe(OFX::ImageEffectDescriptor& desc)
{
    desc.setLabels("Invert", "Invert", "Invert colours");
    desc.setPluginGrouping("Examples");
    desc.setPluginDescription("Inverts the colour channels of the source and keeps its alpha.");
    desc.addSupportedContext(OFX::eContextFilter);
    desc.addSupportedContext(OFX::eContextGeneral);
    desc.addSupportedBitDepth(OFX::eBitDepthUByte);
    desc.addSupportedBitDepth(OFX::eBitDepthUShort);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
    desc.setSingleInstance(false);
    desc.setHostFrameThreading(false);
    desc.setSupportsMultiResolution(true);
    desc.setSupportsTiles(true);
    // Render fetches images only at its own time, so no access to other frames is needed.
    desc.setTemporalClipAccess(false);
    desc.setRenderTwiceAlways(false);
    desc.setSupportsMultipleClipPARs(false);
}

void InvertPluginFactory::describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum)
{
    for (const char* name : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
        OFX::ClipDescriptor* clip = desc.defineClip(name);
        // These three layouts match the cases in render; one added here needs a case there as
        // well.
        clip->addSupportedComponent(OFX::ePixelComponentRGBA);
        clip->addSupportedComponent(OFX::ePixelComponentRGB);
        clip->addSupportedComponent(OFX::ePixelComponentAlpha);
        clip->setTemporalClipAccess(false);
        clip->setSupportsTiles(true);
    }
    // The effect has no parameters, so the page stays empty; the cast below silences the unused
    // variable warning.
    OFX::PageParamDescriptor* page = desc.definePageParam("Controls");
    (void)page;
}

OFX::ImageEffect* InvertPluginFactory::createInstance(OfxImageEffectHandle handle, OFX::ContextEnum)
{
    // The support layer takes ownership and deletes the instance when the host destroys it.
    return new InvertPlugin(handle);
}

}  // namespace

namespace OFX::Plugin {

void getPluginIDs(PluginFactoryArray& ids)
{
    // A local static keeps the factory alive for as long as the host may use the pointer put in
    // the list.
    static InvertPluginFactory factory(kPluginIdentifier, kVersionMajor, kVersionMinor);
    ids.push_back(&factory);
}

}  // namespace OFX::Plugin
