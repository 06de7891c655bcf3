/*
 * Supplies the picture for a source time. The SourcePictures constructor sets either a still,
 * fitted once and shared by later calls, or a sequence pattern, and at() relies on one of the two
 * being there. Sequence frames are read on demand and kept in a short most-recently-used list
 * behind a mutex. PictureFailure separately holds the first message recorded until it is taken.
 */
#include "host/cli/SourcePictures.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "host/HostError.h"
#include "host/ParamValue.h"
#include "host/cli/Options.h"
#include "host/images/BuiltinLogo.h"
#include "host/images/ImageFiles.h"
#include "host/images/Resample.h"

namespace kinova::host::cli {

void takeInputSize(Options& o)
{
    std::optional<FramePattern> pattern;
    try {
        pattern = FramePattern::parsePath(o.input);
    } catch (const std::invalid_argument& e) {
        throw HostError("bad input sequence " + o.input + ": " + e.what());
    }
    const ImageBuffer picture = readImageFile(pattern ? pattern->name(o.firstFrame) : o.input);
    o.width = picture.width();
    o.height = picture.height();
}

SourcePictures::SourcePictures(const std::string& input, OfxRectI frame, std::size_t cacheSize)
    : frame_(frame), cacheSize_(std::max<std::size_t>(1, cacheSize))
{
    if (input.empty()) {
        ImageBuffer logo = builtinLogo(frame.x2 - frame.x1, frame.y2 - frame.y1);
        // The logo is drawn with its corner at 0, 0; new bounds of the same size move it to the
        // frame's own corner.
        logo.bounds = frame;
        still_ = std::make_shared<const ImageBuffer>(std::move(logo));
        return;
    }
    try {
        pattern_ = FramePattern::parsePath(input);
    } catch (const std::invalid_argument& e) {
        throw HostError("bad input sequence " + input + ": " + e.what());
    }
    if (!pattern_) still_ = std::make_shared<const ImageBuffer>(fitInto(readImageFile(input), frame));
}

std::shared_ptr<const ImageBuffer> SourcePictures::at(double time)
{
    if (still_) return still_;
    // Must come before the rounding, since lround has no defined result for NaN or for a value
    // that does not fit a long.
    if (!std::isfinite(time) || std::fabs(time) > double(maximumFrameNumber))
        throw HostError("the input sequence " + pattern_->text() + " has no frame at time " +
                        ParamValue(time).toString());
    const long frame = std::lround(time);
    {
        std::lock_guard lock(mutex_);
        for (auto i = recent_.begin(); i != recent_.end(); ++i)
            if (i->first == frame) {
                // splice relinks the node without copying it, so i stays valid for the return
                // below.
                recent_.splice(recent_.begin(), recent_, i);
                return i->second;
            }
    }
    // Read outside the lock: instances rendering at once read their own frames side by side.
    const std::string path = pattern_->name(frame);
    // With an error code, exists() returns false instead of throwing, so a path that cannot be
    // checked is reported as missing too.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        throw HostError("the input sequence " + pattern_->text() + " has no frame " + std::to_string(frame) + ": " +
                        path + " is missing");
    auto picture = std::make_shared<const ImageBuffer>(fitInto(readImageFile(path), frame_));
    std::lock_guard lock(mutex_);
    recent_.emplace_front(frame, picture);
    // Dropping the oldest entry does not free a picture that a caller still holds through its
    // shared_ptr.
    if (recent_.size() > cacheSize_) recent_.pop_back();
    return picture;
}

void PictureFailure::record(const std::string& message)
{
    std::lock_guard lock(mutex_);
    if (first_.empty()) first_ = message;
}

std::string PictureFailure::take()
{
    std::lock_guard lock(mutex_);
    // Leaves the message empty, so the next failure recorded counts as a first one again.
    return std::exchange(first_, std::string());
}

}  // namespace kinova::host::cli
