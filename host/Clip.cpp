/*
 * Ties a plug-in's clip handle to a live object whose property set holds the format, and hands it
 * pictures from a provider function. Setting a provider also updates the connected and
 * frame-varying properties that the plug-in reads. A picture from it is then converted to the
 * clip's present depth, components and padding, and the last result is kept. The conversion and
 * the fetch log have a mutex apiece, so logging a fetch does not wait for a conversion.
 */
#include "host/Clip.h"

#include "host/Effect.h"
#include "host/Handles.h"
#include "host/Host.h"
#include "host/PropertyTables.h"

namespace kinova::host {

Clip::Clip(Effect& owner, const std::string& name)
    : owner_(owner), name_(name), props_("clip '" + name + "'", &owner.diagnostics())
{
    // Declared before the handle is registered, so a handle that passes the lookup has its
    // properties.
    declareClipDescriptor(props_, name);
    handles::add(this, HandleKind::Clip);
}

Clip::~Clip() { handles::remove(this, HandleKind::Clip); }

OfxImageClipHandle Clip::handle() const { return reinterpret_cast<OfxImageClipHandle>(const_cast<Clip*>(this)); }

Clip* Clip::fromHandle(OfxImageClipHandle handle) { return handles::get<Clip>(handle, HandleKind::Clip); }

bool Clip::isOptional() const { return props_.getInt(kOfxImageClipPropOptional) != 0; }

bool Clip::declaresTemporalAccess() const { return props_.getInt(kOfxImageEffectPropTemporalClipAccess) != 0; }

std::string Clip::depth() const
{
    return props_.has(kOfxImageEffectPropPixelDepth) ? props_.getString(kOfxImageEffectPropPixelDepth) : "";
}

std::string Clip::components() const
{
    return props_.has(kOfxImageEffectPropComponents) ? props_.getString(kOfxImageEffectPropComponents) : "";
}

OfxRangeD Clip::frameRange() const
{
    if (!props_.has(kOfxImageEffectPropFrameRange)) return {0, 0};
    auto r = props_.getDoubles(kOfxImageEffectPropFrameRange);
    return {r[0], r[1]};
}

bool Clip::connected() const
{
    return props_.has(kOfxImageClipPropConnected) && props_.getInt(kOfxImageClipPropConnected) != 0;
}

void Clip::setProvider(Provider provider, bool still)
{
    provider_ = std::move(provider);
    // Without a provider the clip is not still, whatever the caller passed.
    still_ = provider_ && still;
    // The output counts as connected even with no provider; a set that lacks the property is left
    // as it is.
    if (props_.has(kOfxImageClipPropConnected)) props_.setInt(kOfxImageClipPropConnected, provider_ || isOutput());
    // An input varies by frame unless its pictures are still.
    if (!isOutput() && props_.has(kOfxImageEffectFrameVarying)) props_.setInt(kOfxImageEffectFrameVarying, !still_);
}

std::shared_ptr<PixelData> Clip::pixelsOf(const std::shared_ptr<const ImageBuffer>& picture)
{
    const std::string d = depth(), c = components();
    // Held through the conversion, so a second thread asking for the same picture waits and shares
    // the result.
    std::lock_guard lock(convertedMutex_);
    // The picture is matched by address, which cannot be reused while convertedFrom_ holds it. The
    // row size stands in for the padding: 100 pixels of 4 bytes with a padding of 16 must give
    // 416, so a new rowPadding forces a new conversion.
    if (converted_ && convertedFrom_ == picture && converted_->depth == d && converted_->components == c &&
        converted_->rowBytes == (converted_->bounds.x2 - converted_->bounds.x1) * converted_->pixelBytes + rowPadding)
        return converted_;
    converted_.reset();  // the old frame goes before the new one is made
    convertedFrom_ = picture;
    converted_ = owner_.host().conversions().of(picture, d, c, rowPadding);
    return converted_;
}

void Clip::recordFetch(double time, OfxRectI bounds)
{
    std::lock_guard lock(fetchMutex_);
    // Both lists stop growing together, so an index means the same fetch in each.
    if (fetches_.size() >= 100000) return;
    fetches_.push_back(time);
    fetchedBounds_.push_back(bounds);
}

std::vector<OfxRectI> Clip::fetchedBounds() const
{
    std::lock_guard lock(fetchMutex_);
    return fetchedBounds_;
}

std::vector<double> Clip::fetches() const
{
    std::lock_guard lock(fetchMutex_);
    return fetches_;
}

void Clip::clearFetches()
{
    std::lock_guard lock(fetchMutex_);
    fetches_.clear();
    fetchedBounds_.clear();
}

}  // namespace kinova::host
