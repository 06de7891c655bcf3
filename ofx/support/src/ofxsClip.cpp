// Clips of an effect instance and the images fetched from them.

#include "ofxsImageEffect.h"
#include "ofxsSupportPrivate.h"

namespace OFX {

namespace {

// Wraps the host's clips, the images fetched from them and host-allocated image memory as C++
// objects. A Clip answers most questions by reading its property set at the time of the call, and
// both fetchImage forms turn a host image handle into a heap-allocated Image that the caller has
// to delete. ImageBase copies the image's description once, Image adds the pixel pointer and row
// stride, and getPixelAddress works from those copies. The destructors test the shared suite
// pointer themselves instead of using this helper, because unloading sets it to null.
const OfxImageEffectSuiteV1* effects() { return Private::require(Private::gEffectSuite, kOfxImageEffectSuite); }

// Returns 0 for a depth without a fixed size here; that zero carries into _pixelBytes and makes
// getPixelAddress return null.
int bytesPerComponent(BitDepthEnum depth)
{
    switch (depth) {
    case eBitDepthUByte: return 1;
    case eBitDepthUShort:
    case eBitDepthHalf: return 2;
    case eBitDepthFloat: return 4;
    default: return 0;
    }
}

int componentCount(PixelComponentEnum components)
{
    switch (components) {
    case ePixelComponentRGBA: return 4;
    case ePixelComponentRGB: return 3;
    case ePixelComponentAlpha: return 1;
    default: return 0;
    }
}

OfxRectI readRectI(const PropertySet& props, const char* property)
{
    return OfxRectI{props.propGetInt(property, 0), props.propGetInt(property, 1), props.propGetInt(property, 2),
                    props.propGetInt(property, 3)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------

ImageBase::ImageBase(OfxPropertySetHandle props) : _imageProps(props)
{
    _pixelDepth = mapBitDepthStringToEnum(_imageProps.propGetString(kOfxImageEffectPropPixelDepth));
    _pixelComponents = mapPixelComponentStringToEnum(_imageProps.propGetString(kOfxImageEffectPropComponents));
    _pixelComponentCount = componentCount(_pixelComponents);
    _pixelBytes = _pixelComponentCount * bytesPerComponent(_pixelDepth);
    _preMultiplication =
        mapPreMultiplicationStringToEnum(_imageProps.propGetString(kOfxImageEffectPropPreMultiplication, false));
    _renderScale.x = _imageProps.propGetDouble(kOfxImageEffectPropRenderScale, 0, false);
    _renderScale.y = _imageProps.propGetDouble(kOfxImageEffectPropRenderScale, 1, false);
    if (_renderScale.x <= 0.0) _renderScale.x = 1.0;
    if (_renderScale.y <= 0.0) _renderScale.y = 1.0;
    _pixelAspectRatio = _imageProps.propGetDouble(kOfxImagePropPixelAspectRatio, false);
    if (_pixelAspectRatio <= 0.0) _pixelAspectRatio = 1.0;
    _bounds = readRectI(_imageProps, kOfxImagePropBounds);
    if (_imageProps.propGetDimension(kOfxImagePropRegionOfDefinition, false) == 4)
        _regionOfDefinition = readRectI(_imageProps, kOfxImagePropRegionOfDefinition);
    else
        _regionOfDefinition = _bounds;
    _field = mapFieldStringToEnum(_imageProps.propGetString(kOfxImagePropField, false));
    _uniqueID = _imageProps.propGetString(kOfxImagePropUniqueIdentifier, false);
}

Image::Image(OfxPropertySetHandle props) : ImageBase(props)
{
    _pixelData = _imageProps.propGetPointer(kOfxImagePropData);
    _rowBytes = _imageProps.propGetInt(kOfxImagePropRowBytes);
}

Image::~Image()
{
    // Gives the image handle back to the host, so pixel addresses obtained from this Image must
    // not be used afterwards. Once the suites have been cleared there is nothing to call and the
    // release is skipped.
    if (Private::gEffectSuite) Private::gEffectSuite->clipReleaseImage(_imageProps.propSetHandle());
}

void* Image::getPixelAddress(int x, int y)
{
    if (!_pixelData || _pixelBytes == 0) return nullptr;
    // The bounds are half-open: with x1 = 0 and x2 = 1920, x = 1919 is accepted and x = 1920
    // yields null.
    if (x < _bounds.x1 || x >= _bounds.x2 || y < _bounds.y1 || y >= _bounds.y2) return nullptr;
    // Coordinates are relative to the bounds' corner, not to zero. With bounds starting at (10,
    // 20), 1600 row bytes and 16 bytes per pixel, (12, 21) lies 1 * 1600 + 2 * 16 = 1632 bytes in.
    // The signed, widened arithmetic keeps large offsets from overflowing int and lets a negative
    // stride walk backwards through memory.
    char* row = static_cast<char*>(_pixelData) + static_cast<std::ptrdiff_t>(y - _bounds.y1) * _rowBytes;
    return row + static_cast<std::ptrdiff_t>(x - _bounds.x1) * _pixelBytes;
}

// ---------------------------------------------------------------------------------------------

// The effect is part of the constructor's signature for the library's users; a clip needs nothing of it.
Clip::Clip(ImageEffect*, const std::string& name, OfxImageClipHandle handle, OfxPropertySetHandle props)
    : _clipName(name), _clipProps(props), _clipHandle(handle)
{
}

BitDepthEnum Clip::getPixelDepth() const
{
    return mapBitDepthStringToEnum(_clipProps.propGetString(kOfxImageEffectPropPixelDepth));
}

PixelComponentEnum Clip::getPixelComponents() const
{
    return mapPixelComponentStringToEnum(_clipProps.propGetString(kOfxImageEffectPropComponents));
}

// The unmapped values describe the clip's own format, before the host converts it to something the
// effect supports; getPixelDepth gives the format after that conversion.
BitDepthEnum Clip::getUnmappedPixelDepth() const
{
    return mapBitDepthStringToEnum(_clipProps.propGetString(kOfxImageClipPropUnmappedPixelDepth));
}

PixelComponentEnum Clip::getUnmappedPixelComponents() const
{
    return mapPixelComponentStringToEnum(_clipProps.propGetString(kOfxImageClipPropUnmappedComponents));
}

PreMultiplicationEnum Clip::getPreMultiplication() const
{
    return mapPreMultiplicationStringToEnum(_clipProps.propGetString(kOfxImageEffectPropPreMultiplication));
}

FieldEnum Clip::getFieldOrder() const
{
    return mapFieldStringToEnum(_clipProps.propGetString(kOfxImageClipPropFieldOrder, false));
}

bool Clip::isConnected() const { return _clipProps.propGetInt(kOfxImageClipPropConnected) != 0; }

bool Clip::hasContinuousSamples() const
{
    return _clipProps.propGetInt(kOfxImageClipPropContinuousSamples, false) != 0;
}

double Clip::getPixelAspectRatio() const
{
    const double par = _clipProps.propGetDouble(kOfxImagePropPixelAspectRatio, false);
    // Same fallback as in ImageBase: a ratio that is absent or not positive counts as square
    // pixels.
    return par > 0.0 ? par : 1.0;
}

double Clip::getFrameRate() const { return _clipProps.propGetDouble(kOfxImageEffectPropFrameRate); }

OfxRangeD Clip::getFrameRange() const
{
    return OfxRangeD{_clipProps.propGetDouble(kOfxImageEffectPropFrameRange, 0),
                     _clipProps.propGetDouble(kOfxImageEffectPropFrameRange, 1)};
}

double Clip::getUnmappedFrameRate() const { return _clipProps.propGetDouble(kOfxImageEffectPropUnmappedFrameRate); }

OfxRangeD Clip::getUnmappedFrameRange() const
{
    return OfxRangeD{_clipProps.propGetDouble(kOfxImageEffectPropUnmappedFrameRange, 0),
                     _clipProps.propGetDouble(kOfxImageEffectPropUnmappedFrameRange, 1)};
}

OfxRectD Clip::getRegionOfDefinition(double t) const
{
    OfxRectD rod{0.0, 0.0, 0.0, 0.0};
    const OfxStatus status = effects()->clipGetRegionOfDefinition(_clipHandle, t, &rod);
    // Unlike fetchImage, kOfxStatFailed is an error here too, so the zero rectangle above is never
    // returned in place of a failed answer.
    if (status != kOfxStatOK)
        throw Exception::Suite(status, "the host failed to give the region of definition of clip " + _clipName);
    return rod;
}

Image* Clip::fetchImage(double t)
{
    OfxPropertySetHandle image = nullptr;
    // The null region leaves it to the host which part of the image to supply; the overload below
    // asks for a given rectangle.
    const OfxStatus status = effects()->clipGetImage(_clipHandle, t, nullptr, &image);
    // kOfxStatFailed means "no image here", which effects treat as empty rather than as an error.
    if (status == kOfxStatFailed || (status == kOfxStatOK && !image)) return nullptr;
    if (status != kOfxStatOK) throw Exception::Suite(status, "the host failed to give an image of clip " + _clipName);
    try {
        return new Image(image);
    } catch (...) {
        // When the constructor throws, ~Image does not run, so the handle has to be released here
        // or the host would keep the image checked out. After a successful construction the Image
        // owns the handle.
        effects()->clipReleaseImage(image);
        throw;
    }
}

Image* Clip::fetchImage(double t, const OfxRectD& bounds)
{
    OfxPropertySetHandle image = nullptr;
    const OfxStatus status = effects()->clipGetImage(_clipHandle, t, &bounds, &image);
    if (status == kOfxStatFailed || (status == kOfxStatOK && !image)) return nullptr;
    if (status != kOfxStatOK) throw Exception::Suite(status, "the host failed to give an image of clip " + _clipName);
    try {
        return new Image(image);
    } catch (...) {
        effects()->clipReleaseImage(image);
        throw;
    }
}

// ---------------------------------------------------------------------------------------------

ImageMemory::ImageMemory(std::size_t nBytes, ImageEffect* associatedEffect)
{
    // The memory may be tied to an effect instance or, with a null effect, to none. A throw below
    // leaves nothing to free, since the destructor does not run for an object whose constructor
    // failed.
    const OfxStatus status =
        effects()->imageMemoryAlloc(associatedEffect ? associatedEffect->getHandle() : nullptr, nBytes, &_handle);
    if (status == kOfxStatErrMemory) throw std::bad_alloc();
    if (status != kOfxStatOK) throw Exception::Suite(status, "the host failed to allocate image memory");
}

ImageMemory::~ImageMemory()
{
    if (_handle && Private::gEffectSuite) Private::gEffectSuite->imageMemoryFree(_handle);
}

void* ImageMemory::lock()
{
    void* p = nullptr;
    const OfxStatus status = effects()->imageMemoryLock(_handle, &p);
    // Running out of memory surfaces as std::bad_alloc, as in the constructor, so callers can
    // handle it like a failed new.
    if (status == kOfxStatErrMemory) throw std::bad_alloc();
    if (status != kOfxStatOK) throw Exception::Suite(status, "the host failed to lock image memory");
    return p;
}

// Ends the access begun by lock; the pointer that lock returned must not be used after this.
void ImageMemory::unlock() { effects()->imageMemoryUnlock(_handle); }

}  // namespace OFX
