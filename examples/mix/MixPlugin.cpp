// An example plug-in: mixes an optional second clip, "Layer", into its Source by a fraction, and
// passes the Source through while the Layer is not connected. The inputs come in any depth; the
// output is always float, which the effect asks for in its clip preferences. It uses only the
// OFX support layer, the way any third-party plug-in would.

#include <memory>
#include <string>

#include "ofxsImageEffect.h"
#include "ofxsProcessing.H"

namespace {

// Blends two RGBA clips into a float output. Since each input may have its own bit depth, render
// chooses a reader function per image, and the processor uses it to turn pixels into floats before
// it blends. The clip preferences ask the host for a float output, and render refuses anything
// else. An absent layer travels through as a null image, which the processor takes as a plain
// conversion of the source.
constexpr const char* kPluginIdentifier = "com.example.Mix";
constexpr unsigned int kVersionMajor = 1;
constexpr unsigned int kVersionMinor = 0;

constexpr const char* kLayerClip = "Layer";
constexpr const char* kParamMix = "mix";

// One input pixel as float RGBA: integers scale to 0..1.
template <class PIX, int maxValue>
void readPixel(const void* address, float out[4])
{
    const PIX* p = static_cast<const PIX*>(address);
    // A byte of 128 becomes about 0.502 and a 16-bit 65535 becomes 1. Float values pass unchanged,
    // so they may lie outside 0..1.
    for (int c = 0; c < 4; ++c) out[c] = maxValue == 1 ? float(p[c]) : float(p[c]) / float(maxValue);
}

using PixelReader = void (*)(const void*, float[4]);

// Returns null for a depth it can't read; render turns that into an image format error before any
// pixel is touched.
PixelReader readerFor(OFX::BitDepthEnum depth)
{
    switch (depth) {
    case OFX::eBitDepthUByte: return readPixel<unsigned char, 255>;
    case OFX::eBitDepthUShort: return readPixel<unsigned short, 65535>;
    case OFX::eBitDepthFloat: return readPixel<float, 1>;
    default: return nullptr;
    }
}

class MixProcessor : public OFX::ImageProcessor {
public:
    explicit MixProcessor(OFX::ImageEffect& effect) : OFX::ImageProcessor(effect) {}

    // source and readSource must not be null; layer and readLayer may be null together. The images
    // are borrowed and must outlive process().
    void setInputs(OFX::Image* source, PixelReader readSource, OFX::Image* layer, PixelReader readLayer, float mix)
    {
        _source = source;
        _readSource = readSource;
        _layer = layer;
        _readLayer = readLayer;
        _mix = mix;
    }

    void multiThreadProcessImages(OfxRectI window) override
    {
        for (int y = window.y1; y < window.y2; ++y) {
            if (_effect.abort()) break;
            float* dst = static_cast<float*>(_dstImg->getPixelAddress(window.x1, y));
            for (int x = window.x1; x < window.x2; ++x, dst += 4) {
                // Both pixels start as transparent black and keep that value where their image has
                // no pixel, so inputs smaller than the window need no extra case.
                float a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
                if (const void* p = _source->getPixelAddress(x, y)) _readSource(p, a);
                // Without a layer the source is written as it is, whatever the fraction. Blending
                // with the zeros in b would fade it instead.
                if (!_layer) {
                    for (int c = 0; c < 4; ++c) dst[c] = a[c];
                    continue;
                }
                if (const void* p = _layer->getPixelAddress(x, y)) _readLayer(p, b);
                // Alpha is blended like the colours. With a at 0.2, b at 0.8 and a fraction of
                // 0.25 the result is 0.35; a fraction of 0 gives the source.
                for (int c = 0; c < 4; ++c) dst[c] = a[c] + (b[c] - a[c]) * _mix;
            }
        }
    }

private:
    OFX::Image* _source = nullptr;
    OFX::Image* _layer = nullptr;
    PixelReader _readSource = nullptr;
    PixelReader _readLayer = nullptr;
    float _mix = 0;
};

class MixPlugin : public OFX::ImageEffect {
public:
    explicit MixPlugin(OfxImageEffectHandle handle) : OFX::ImageEffect(handle)
    {
        _dstClip = fetchClip(kOfxImageEffectOutputClipName);
        _srcClip = fetchClip(kOfxImageEffectSimpleSourceClipName);
        _layerClip = fetchClip(kLayerClip);
        _mix = fetchDoubleParam(kParamMix);
    }

    void getClipPreferences(OFX::ClipPreferencesSetter& preferences) override
    {
        // Needed because the inputs may be integers while the processor writes only floats.
        preferences.setClipBitDepth(*_dstClip, OFX::eBitDepthFloat);
    }

    void render(const OFX::RenderArguments& args) override
    {
        if (_dstClip->getPixelDepth() != OFX::eBitDepthFloat ||
            _dstClip->getPixelComponents() != OFX::ePixelComponentRGBA)
            OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
        std::unique_ptr<OFX::Image> dst(_dstClip->fetchImage(args.time));
        std::unique_ptr<OFX::Image> src(_srcClip->fetchImage(args.time));
        // The connection is checked first, so an unconnected layer is simply null and, unlike a
        // missing source, does not fail the render.
        std::unique_ptr<OFX::Image> layer(_layerClip->isConnected() ? _layerClip->fetchImage(args.time) : nullptr);
        if (!dst || !src) OFX::throwSuiteStatusException(kOfxStatFailed);
        const PixelReader readSource = readerFor(src->getPixelDepth());
        const PixelReader readLayer = layer ? readerFor(layer->getPixelDepth()) : nullptr;
        // Depths may differ between the inputs, since each has its own reader, but both must be
        // RGBA because the readers take four values per pixel.
        if (!readSource || src->getPixelComponents() != OFX::ePixelComponentRGBA ||
            (layer && (!readLayer || layer->getPixelComponents() != OFX::ePixelComponentRGBA)))
            OFX::throwSuiteStatusException(kOfxStatErrImageFormat);
        MixProcessor processor(*this);
        processor.setDstImg(dst.get());
        processor.setInputs(src.get(), readSource, layer.get(), readLayer,
                            static_cast<float>(_mix->getValueAtTime(args.time)));
        processor.setRenderWindow(args.renderWindow);
        processor.process();
    }

private:
    OFX::Clip* _dstClip = nullptr;
    OFX::Clip* _srcClip = nullptr;
    OFX::Clip* _layerClip = nullptr;
    OFX::DoubleParam* _mix = nullptr;
};

mDeclarePluginFactory(MixPluginFactory, {}, {})

    void MixPluginFactory::describe(OFX::ImageEffectDescriptor& desc)
{
    desc.setLabels("Mix", "Mix", "Mix a layer in");
    desc.setPluginGrouping("Examples");
    desc.setPluginDescription("Mixes the optional Layer clip into the Source; the result is always float.");
    desc.addSupportedContext(OFX::eContextGeneral);
    desc.addSupportedBitDepth(OFX::eBitDepthUByte);
    desc.addSupportedBitDepth(OFX::eBitDepthUShort);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
    // Lets the clips differ in depth, which both the float output preference and the separate
    // readers depend on.
    desc.setSupportsMultipleClipDepths(true);
    desc.setSingleInstance(false);
    desc.setHostFrameThreading(false);
    desc.setSupportsMultiResolution(false);
    desc.setSupportsTiles(true);
    desc.setTemporalClipAccess(false);
    desc.setRenderTwiceAlways(false);
}

void MixPluginFactory::describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum)
{
    for (const char* name : {kOfxImageEffectSimpleSourceClipName, kLayerClip, kOfxImageEffectOutputClipName}) {
        OFX::ClipDescriptor* clip = desc.defineClip(name);
        clip->addSupportedComponent(OFX::ePixelComponentRGBA);
        clip->setSupportsTiles(true);
        // Compares the text through std::string, as comparing the two char pointers would test
        // addresses. Only the layer is optional; render requires the source.
        if (std::string(name) == kLayerClip) clip->setOptional(true);
    }
    OFX::PageParamDescriptor* page = desc.definePageParam("Controls");
    OFX::DoubleParamDescriptor* mix = desc.defineDoubleParam(kParamMix);
    mix->setLabels("Mix", "Mix", "Fraction of the Layer in the result");
    mix->setDefault(0.5);
    // The processor does not clamp the fraction, so this range is what limits it to 0..1.
    mix->setRange(0, 1);
    page->addChild(*mix);
}

OFX::ImageEffect* MixPluginFactory::createInstance(OfxImageEffectHandle handle, OFX::ContextEnum)
{
    return new MixPlugin(handle);
}

}  // namespace

namespace OFX::Plugin {

void getPluginIDs(PluginFactoryArray& ids)
{
    // Static storage keeps the pointer in the list valid after this function returns.
    static MixPluginFactory factory(kPluginIdentifier, kVersionMajor, kVersionMinor);
    ids.push_back(&factory);
}

}  // namespace OFX::Plugin
