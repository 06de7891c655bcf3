// An example plug-in: keeps its source inside a rectangle and defines nothing outside it. Its
// region of definition is the rectangle, and it reads only the part of the source the render
// window and the rectangle share. It uses only the OFX support layer, the way any third-party
// plug-in would.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "ofxsImageEffect.h"
#include "ofxsProcessing.H"

namespace {

// Crops a source clip to a rectangle that can change over time. The factory at the end describes
// the clips and parameters to the host, and the effect instance then answers questions about
// regions and renders pixels. Both the region answers and the render start from the same canonical
// rectangle, read from two parameters at the requested time, so they stay in step. A render
// converts that rectangle to pixels, picks a processor for the bit depth and lets the support
// layer spread the window over threads.
constexpr const char* kPluginIdentifier = "com.example.Crop";
constexpr unsigned int kVersionMajor = 1;
constexpr unsigned int kVersionMinor = 0;

// Copies the source inside the rectangle (in pixels); transparent elsewhere in the window.
template <class PIX, int nComponents>
class Cropper : public OFX::ImageProcessor {
public:
    // The source may be null and is not owned: renderWith keeps it alive until process() returns.
    // The rectangle must already be in pixels at the render scale.
    Cropper(OFX::ImageEffect& effect, OFX::Image* src, OfxRectI rectangle)
        : OFX::ImageProcessor(effect), _srcImg(src), _rectangle(rectangle)
    {
    }

    void multiThreadProcessImages(OfxRectI window) override
    {
        // Without a source the bounds are empty, so the test below rejects each pixel and the null
        // image is not dereferenced.
        const OfxRectI b = _srcImg ? _srcImg->getBounds() : OfxRectI{0, 0, 0, 0};
        for (int y = window.y1; y < window.y2; ++y) {
            if (_effect.abort()) break;
            PIX* dst = static_cast<PIX*>(_dstImg->getPixelAddress(window.x1, y));
            for (int x = window.x1; x < window.x2; ++x, dst += nComponents) {
                // Upper edges are exclusive: a rectangle from x 10 to 20 keeps columns 10 to 19.
                // The bounds are tested too because the rectangle can reach past the source, where
                // there is no pixel to copy.
                const bool kept = x >= _rectangle.x1 && x < _rectangle.x2 && y >= _rectangle.y1 && y < _rectangle.y2 &&
                                  x >= b.x1 && x < b.x2 && y >= b.y1 && y < b.y2;
                if (!kept) {
                    std::fill(dst, dst + nComponents, PIX(0));
                    continue;
                }
                const PIX* src = static_cast<const PIX*>(_srcImg->getPixelAddress(x, y));
                std::copy(src, src + nComponents, dst);
            }
        }
    }

private:
    OFX::Image* _srcImg;
    OfxRectI _rectangle;
};

class CropPlugin : public OFX::ImageEffect {
public:
    explicit CropPlugin(OfxImageEffectHandle handle) : OFX::ImageEffect(handle)
    {
        _dstClip = fetchClip(kOfxImageEffectOutputClipName);
        _srcClip = fetchClip(kOfxImageEffectSimpleSourceClipName);
        _bottomLeft = fetchDouble2DParam("bottomLeft");
        _size = fetchDouble2DParam("size");
    }

    // The rectangle in canonical coordinates.
    OfxRectD rectangle(double time)
    {
        const OfxPointD corner = _bottomLeft->getValueAtTime(time);
        const OfxPointD size = _size->getValueAtTime(time);
        // A negative size counts as zero, so the far edge never lies before the corner: corner
        // (100, 50) with size (-20, 30) gives x 100..100 and y 50..80.
        return {corner.x, corner.y, corner.x + std::max(0.0, size.x), corner.y + std::max(0.0, size.y)};
    }

    // The rectangle in the pixels of a render at this scale.
    OfxRectI pixelRectangle(double time, OfxPointD scale)
    {
        // Rounds outwards so that a partly covered pixel is kept: x 101..301 at scale 0.5 and
        // aspect ratio 1 becomes 50.5..150.5, then 50..151. Only x is divided by the pixel aspect
        // ratio, since canonical coordinates have square units.
        const OfxRectD r = rectangle(time);
        const double par = _dstClip->getPixelAspectRatio();
        return {static_cast<int>(std::floor(r.x1 * scale.x / par)), static_cast<int>(std::floor(r.y1 * scale.y)),
                static_cast<int>(std::ceil(r.x2 * scale.x / par)), static_cast<int>(std::ceil(r.y2 * scale.y))};
    }

    bool getRegionOfDefinition(const OFX::RegionOfDefinitionArguments& args, OfxRectD& rod) override
    {
        rod = rectangle(args.time);
        // True tells the host that rod has been set; false would leave it with the default region.
        return true;
    }

    void getRegionsOfInterest(const OFX::RegionsOfInterestArguments& args, OFX::RegionOfInterestSetter& rois) override
    {
        const OfxRectD r = rectangle(args.time);
        const OfxRectD& w = args.regionOfInterest;
        // When the two areas don't meet, the raw intersection is inverted, and the checks below
        // collapse it to an empty one. A rectangle at x 480..1440 and a window at 0..400 give
        // 480..400, which becomes 480..480.
        OfxRectD inside{std::max(r.x1, w.x1), std::max(r.y1, w.y1), std::min(r.x2, w.x2), std::min(r.y2, w.y2)};
        if (inside.x2 < inside.x1) inside.x2 = inside.x1;
        if (inside.y2 < inside.y1) inside.y2 = inside.y1;
        rois.setRegionOfInterest(*_srcClip, inside);
    }

    void render(const OFX::RenderArguments& args) override
    {
        const OFX::BitDepthEnum depth = _dstClip->getPixelDepth();
        const OFX::PixelComponentEnum components = _dstClip->getPixelComponents();
        // Pixels are copied unchanged, so the depths differ only in the element type and no
        // maximum value is needed.
        if (components == OFX::ePixelComponentRGBA && depth == OFX::eBitDepthFloat)
            renderWith<Cropper<float, 4>>(args);
        else if (components == OFX::ePixelComponentRGBA && depth == OFX::eBitDepthUByte)
            renderWith<Cropper<unsigned char, 4>>(args);
        else if (components == OFX::ePixelComponentRGBA && depth == OFX::eBitDepthUShort)
            renderWith<Cropper<unsigned short, 4>>(args);
        else
            OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
    }

private:
    template <class Processor>
    void renderWith(const OFX::RenderArguments& args)
    {
        std::unique_ptr<OFX::Image> dst(_dstClip->fetchImage(args.time));
        // A missing output is an error, but a missing source is not: the processor then writes
        // transparent pixels.
        if (!dst) OFX::throwSuiteStatusException(kOfxStatFailed);
        std::unique_ptr<OFX::Image> src(_srcClip->fetchImage(args.time));
        // The processor reads and writes through one pixel type, so a source of another depth or
        // layout would be misread.
        if (src &&
            (src->getPixelDepth() != dst->getPixelDepth() || src->getPixelComponents() != dst->getPixelComponents()))
            OFX::throwSuiteStatusException(kOfxStatErrImageFormat);
        Processor processor(*this, src.get(), pixelRectangle(args.time, args.renderScale));
        processor.setDstImg(dst.get());
        processor.setRenderWindow(args.renderWindow);
        processor.process();
    }

    OFX::Clip* _dstClip = nullptr;
    OFX::Clip* _srcClip = nullptr;
    OFX::Double2DParam* _bottomLeft = nullptr;
    OFX::Double2DParam* _size = nullptr;
};

mDeclarePluginFactory(CropPluginFactory, {}, {})

    void CropPluginFactory::describe(OFX::ImageEffectDescriptor& desc)
{
    desc.setLabels("Crop", "Crop", "Crop to a rectangle");
    desc.setPluginGrouping("Examples");
    desc.setPluginDescription("Keeps the source inside a rectangle; nothing is defined outside it.");
    desc.addSupportedContext(OFX::eContextFilter);
    desc.addSupportedContext(OFX::eContextGeneral);
    desc.addSupportedBitDepth(OFX::eBitDepthUByte);
    desc.addSupportedBitDepth(OFX::eBitDepthUShort);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
    desc.setSingleInstance(false);
    desc.setHostFrameThreading(false);
    desc.setSupportsMultiResolution(true);
    // A render window may be just part of the frame; this works because pixels are addressed by
    // absolute coordinates.
    desc.setSupportsTiles(true);
    desc.setTemporalClipAccess(false);
    desc.setRenderTwiceAlways(false);
    // pixelRectangle uses the output's aspect ratio and the result is compared with source pixels,
    // so both clips need the same ratio.
    desc.setSupportsMultipleClipPARs(false);
}

void CropPluginFactory::describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum)
{
    for (const char* name : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
        OFX::ClipDescriptor* clip = desc.defineClip(name);
        clip->addSupportedComponent(OFX::ePixelComponentRGBA);
        clip->setTemporalClipAccess(false);
        clip->setSupportsTiles(true);
    }
    // The parameter names here must match those fetched in the CropPlugin constructor.
    OFX::Double2DParamDescriptor* corner = desc.defineDouble2DParam("bottomLeft");
    corner->setLabels("Bottom left", "Bottom left", "Bottom left corner");
    corner->setHint("The lower left corner of the rectangle kept.");
    corner->setDoubleType(OFX::eDoubleTypeXYAbsolute);
    corner->setDefaultCoordinateSystem(OFX::eCoordinatesNormalised);
    // Normalised defaults are fractions of the project size: in a 1920 by 1080 project the corner
    // starts at (480, 270) and the size at 960 by 540.
    corner->setDefault(0.25, 0.25);
    OFX::Double2DParamDescriptor* size = desc.defineDouble2DParam("size");
    size->setLabels("Size", "Size", "Size of the rectangle");
    size->setHint("The width and height of the rectangle kept.");
    size->setDoubleType(OFX::eDoubleTypeXY);
    size->setDefaultCoordinateSystem(OFX::eCoordinatesNormalised);
    size->setDefault(0.5, 0.5);
    OFX::PageParamDescriptor* page = desc.definePageParam("Controls");
    page->addChild(*corner);
    page->addChild(*size);
}

OFX::ImageEffect* CropPluginFactory::createInstance(OfxImageEffectHandle handle, OFX::ContextEnum)
{
    return new CropPlugin(handle);
}

}  // namespace

namespace OFX::Plugin {

void getPluginIDs(PluginFactoryArray& ids)
{
    // Static because the list keeps a pointer to the factory, which must outlive this call.
    static CropPluginFactory factory(kPluginIdentifier, kVersionMajor, kVersionMinor);
    ids.push_back(&factory);
}

}  // namespace OFX::Plugin
