#pragma once
// The pictures movara-render feeds the effect's inputs: the built-in logo, one still file, or
// an image sequence ("shot.%04d.exr") read frame by frame as the effect fetches them, so that a
// held stop-motion frame reads the held file. Every picture is fitted into the project frame.

#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "host/ImageBuffer.h"
#include "host/cli/FramePattern.h"
#include "host/cli/Options.h"

namespace kinova::host::cli {

class SourcePictures {
public:
    // input "" is the logo. A still file is read here; a sequence keeps the last cacheSize
    // frames it read. Throws HostError when the still cannot be read or the pattern is bad.
    SourcePictures(const std::string& input, OfxRectI frame, std::size_t cacheSize);

    // The picture for a source time: the sequence's file of the nearest frame. Throws
    // HostError naming the file when it is missing or unreadable.
    std::shared_ptr<const ImageBuffer> at(double time);
    bool isSequence() const { return pattern_.has_value(); }

private:
    OfxRectI frame_;
    std::optional<FramePattern> pattern_;
    std::shared_ptr<const ImageBuffer> still_;
    std::size_t cacheSize_;
    std::mutex mutex_;
    std::list<std::pair<long, std::shared_ptr<const ImageBuffer>>> recent_;  // most recent first
};

// Without --size the project takes the size of the Source's picture (of a sequence, its file
// of the first frame rendered), as an editor's timeline takes its footage's. Throws HostError
// when that file cannot be read.
void takeInputSize(Options& o);

// The first failure of the pictures fed to one instance during one render, so that the render's
// failure can be reported by its cause.
class PictureFailure {
public:
    void record(const std::string& message);
    std::string take();

private:
    std::mutex mutex_;
    std::string first_;
};

}  // namespace kinova::host::cli
