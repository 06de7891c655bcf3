#pragma once
// One clip of an effect descriptor or instance. On an instance it also holds what the host
// feeds it: the source pictures, the row padding, and the log of images the plug-in fetched.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/ImageBuffer.h"
#include "host/Pixels.h"
#include "host/PropertySet.h"
#include "ofxImageEffect.h"

namespace kinova::host {

class Effect;

class Clip {
public:
    // The picture of a source clip at a frame time; nullptr when there is none.
    using Provider = std::function<std::shared_ptr<const ImageBuffer>(double time)>;

    Clip(Effect& owner, const std::string& name);
    ~Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    OfxImageClipHandle handle() const;
    static Clip* fromHandle(OfxImageClipHandle handle);

    Effect& owner() const { return owner_; }
    const std::string& name() const { return name_; }
    PropertySet& props() { return props_; }
    const PropertySet& props() const { return props_; }
    bool isOutput() const { return name_ == kOfxImageEffectOutputClipName; }
    bool isOptional() const;
    bool declaresTemporalAccess() const;

    // The clip's format and placement, as the instance presents it to the plug-in.
    std::string depth() const;
    std::string components() const;
    OfxRangeD frameRange() const;
    bool connected() const;

    // still: the provider gives the same picture at every time.
    void setProvider(Provider provider, bool still = false);
    bool isStill() const { return still_; }
    bool hasProvider() const { return static_cast<bool>(provider_); }
    std::shared_ptr<const ImageBuffer> picture(double time) const { return provider_ ? provider_(time) : nullptr; }
    // The picture in the clip's depth, components and padding, as the plug-in gets it. The last
    // conversion is kept, so a still source is converted once rather than at every fetch, as hosts
    // keep decoded frames, and it is shared with the host's other clips converting the same picture
    // alike; the plug-in only reads it.
    std::shared_ptr<PixelData> pixelsOf(const std::shared_ptr<const ImageBuffer>& picture);

    // Bytes added at the end of every row of the images of this clip.
    int rowPadding = 0;
    // Set when the host API fixed the depth and components: clip preferences leave them alone.
    bool formatFixed = false;
    // Set when the host API fixed the frame range: project changes leave it alone.
    bool frameRangeFixed = false;

    void recordFetch(double time, OfxRectI bounds);
    std::vector<double> fetches() const;
    // The bounds of the images fetched, in the order of fetches().
    std::vector<OfxRectI> fetchedBounds() const;
    void clearFetches();

private:
    Effect& owner_;
    std::string name_;
    PropertySet props_;
    Provider provider_;
    bool still_ = false;
    mutable std::mutex fetchMutex_;
    std::vector<double> fetches_;
    std::vector<OfxRectI> fetchedBounds_;
    std::mutex convertedMutex_;
    std::shared_ptr<const ImageBuffer> convertedFrom_;
    std::shared_ptr<PixelData> converted_;
};

}  // namespace kinova::host
