// An example plug-in: keeps its source inside a circle and dims it outside. The circle's centre
// and radius are declared in normalised coordinates, so by default the circle sits in the middle
// of any project; with nothing to dim the effect says it is the identity. It uses only the OFX
// support layer, the way any third-party plug-in would.

#include <memory>

#include "ofxsImageEffect.h"
#include "ofxsProcessing.H"

namespace {

constexpr const char* kPluginIdentifier = "com.example.Spotlight";
constexpr unsigned int kVersionMajor = 1;
constexpr unsigned int kVersionMinor = 0;

// These names tie describeInContext, which defines the parameters, to the plug-in's constructor,
// which fetches them, so both sides must use the same constants.
constexpr const char* kParamCentre = "centre";
constexpr const char* kParamRadius = "radius";
constexpr const char* kParamDim = "dim";

// Renders one window of one frame. The setters must all run before process(), which may call
// multiThreadProcessImages on several threads at once; the fields are only read from then on.
class SpotlightProcessor : public OFX::ImageProcessor {
public:
    explicit SpotlightProcessor(OFX::ImageEffect& effect) : OFX::ImageProcessor(effect) {}

    // Borrowed: the caller keeps the image alive until process() returns.
    void setSrcImg(OFX::Image* v) { _srcImg = v; }
    // keep is the gain applied outside the circle: 1 leaves the source unchanged and 0 clears it.
    void setCircle(OfxPointD centre, double radius, float keep)
    {
        _centre = centre;
        _radius = radius;
        _keep = keep;
    }

    void multiThreadProcessImages(OfxRectI window) override
    {
        for (int y = window.y1; y < window.y2; ++y) {
            // Checked once per row, so an abort leaves the remaining rows of this window
            // unwritten.
            if (_effect.abort()) break;
            float* dst = static_cast<float*>(_dstImg->getPixelAddress(window.x1, y));
            for (int x = window.x1; x < window.x2; ++x, dst += 4) {
                // Looked up per pixel because the source may not cover the whole window; a null
                // address outside its bounds gives transparent black below.
                const float* src = static_cast<const float*>(_srcImg->getPixelAddress(x, y));
                // Pixel centres decide: a pixel is lit when its centre lies inside the circle.
                const double dx = x + 0.5 - _centre.x, dy = y + 0.5 - _centre.y;
                // Comparing squares avoids a root. With centre (960, 540) and radius 480, pixel
                // (1439, 540) gives 479.5² + 0.5² = 229920.5, within 230400, so it is lit; x =
                // 1440 gives 230880.5 and is dimmed.
                const float gain = dx * dx + dy * dy <= _radius * _radius ? 1.0f : _keep;
                // Alpha is scaled with the colour: at keep 0.5 an opaque white pixel becomes 0.5
                // in all four channels.
                for (int c = 0; c < 4; ++c) dst[c] = src ? src[c] * gain : 0.0f;
            }
        }
    }

private:
    OFX::Image* _srcImg = nullptr;
    OfxPointD _centre{0, 0};
    double _radius = 0;
    float _keep = 1;
};

class SpotlightPlugin : public OFX::ImageEffect {
public:
    explicit SpotlightPlugin(OfxImageEffectHandle handle) : OFX::ImageEffect(handle)
    {
        _dstClip = fetchClip(kOfxImageEffectOutputClipName);
        _srcClip = fetchClip(kOfxImageEffectSimpleSourceClipName);
        _centre = fetchDouble2DParam(kParamCentre);
        _radius = fetchDoubleParam(kParamRadius);
        _dim = fetchDoubleParam(kParamDim);
    }

    // The clip and time are filled in only when the answer is true; any non-zero dim goes on to
    // render.
    bool isIdentity(const OFX::IsIdentityArguments& args, OFX::Clip*& identityClip, double& identityTime) override
    {
        if (_dim->getValueAtTime(args.time) != 0.0) return false;
        identityClip = _srcClip;
        identityTime = args.time;
        return true;
    }

    void render(const OFX::RenderArguments& args) override
    {
        // The processor steps four floats per pixel, so any other layout must be refused before an
        // image is touched.
        if (_dstClip->getPixelDepth() != OFX::eBitDepthFloat ||
            _dstClip->getPixelComponents() != OFX::ePixelComponentRGBA)
            OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
        // fetchImage hands over ownership; the unique_ptrs release both images on every exit,
        // including the throws below.
        std::unique_ptr<OFX::Image> dst(_dstClip->fetchImage(args.time));
        std::unique_ptr<OFX::Image> src(_srcClip->fetchImage(args.time));
        if (!dst || !src) OFX::throwSuiteStatusException(kOfxStatFailed);
        if (src->getPixelDepth() != OFX::eBitDepthFloat || src->getPixelComponents() != OFX::ePixelComponentRGBA)
            OFX::throwSuiteStatusException(kOfxStatErrImageFormat);
        double cx = 0, cy = 0;
        _centre->getValueAtTime(args.time, cx, cy);
        // A processor local to the call keeps one render's images and circle apart from another's.
        SpotlightProcessor processor(*this);
        processor.setDstImg(dst.get());
        processor.setSrcImg(src.get());
        processor.setCircle({cx, cy}, _radius->getValueAtTime(args.time),
                            static_cast<float>(1.0 - _dim->getValueAtTime(args.time)));
        processor.setRenderWindow(args.renderWindow);
        processor.process();
    }

private:
    // The base class owns the clips and parameters fetched in the constructor, so nothing is
    // deleted here.
    OFX::Clip* _dstClip = nullptr;
    OFX::Clip* _srcClip = nullptr;
    OFX::Double2DParam* _centre = nullptr;
    OFX::DoubleParam* _radius = nullptr;
    OFX::DoubleParam* _dim = nullptr;
};

mDeclarePluginFactory(SpotlightPluginFactory, {}, {})

    void SpotlightPluginFactory::describe(OFX::ImageEffectDescriptor& desc)
{
    desc.setLabels("Spotlight", "Spotlight", "Spotlight");
    desc.setPluginGrouping("Examples");
    desc.setPluginDescription("Dims the source outside a circle, by default in the middle of the picture.");
    desc.addSupportedContext(OFX::eContextFilter);
    desc.addSupportedContext(OFX::eContextGeneral);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
    desc.setSingleInstance(false);
    desc.setHostFrameThreading(false);
    desc.setSupportsMultiResolution(false);
    // Tiles work because each output pixel needs only the source pixel at the same position and
    // its own coordinates.
    desc.setSupportsTiles(true);
    // Both images are fetched at the render time only.
    desc.setTemporalClipAccess(false);
    desc.setRenderTwiceAlways(false);
}

// The context is ignored: filter and general get the same clips and parameters.
void SpotlightPluginFactory::describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum)
{
    for (const char* name : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
        OFX::ClipDescriptor* clip = desc.defineClip(name);
        clip->addSupportedComponent(OFX::ePixelComponentRGBA);
        clip->setSupportsTiles(true);
    }
    OFX::PageParamDescriptor* page = desc.definePageParam("Controls");

    OFX::Double2DParamDescriptor* centre = desc.defineDouble2DParam(kParamCentre);
    centre->setLabels("Centre", "Centre", "Centre of the circle");
    centre->setDoubleType(OFX::eDoubleTypeXYAbsolute);
    centre->setDefaultCoordinateSystem(OFX::eCoordinatesNormalised);
    centre->setDefault(0.5, 0.5);
    page->addChild(*centre);

    OFX::DoubleParamDescriptor* radius = desc.defineDoubleParam(kParamRadius);
    radius->setLabels("Radius", "Radius", "Radius of the circle");
    // An X-type value is normalised against the project width, so the default 0.25 becomes 480 on
    // a project 1920 wide.
    radius->setDoubleType(OFX::eDoubleTypeX);
    radius->setDefaultCoordinateSystem(OFX::eCoordinatesNormalised);
    radius->setDefault(0.25);
    radius->setRange(0, 1e6);
    page->addChild(*radius);

    OFX::DoubleParamDescriptor* dim = desc.defineDoubleParam(kParamDim);
    dim->setLabels("Dim", "Dim", "How much darker the outside of the circle gets");
    dim->setDefault(0.5);
    // This range holds keep, which is 1 - dim, between 0 and 1.
    dim->setRange(0, 1);
    page->addChild(*dim);
}

OFX::ImageEffect* SpotlightPluginFactory::createInstance(OfxImageEffectHandle handle, OFX::ContextEnum)
{
    return new SpotlightPlugin(handle);
}

}  // namespace

namespace OFX::Plugin {

void getPluginIDs(PluginFactoryArray& ids)
{
    // Static because the array keeps only a pointer, so the factory must outlive this call.
    static SpotlightPluginFactory factory(kPluginIdentifier, kVersionMajor, kVersionMinor);
    ids.push_back(&factory);
}

}  // namespace OFX::Plugin
