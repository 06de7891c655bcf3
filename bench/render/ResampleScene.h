#pragma once
// One frame of the CPU resampler set up for timing: a source (noise, or one of the benchmark pictures), an
// output, the taps of a block flying in, and the band function the image processor would run on each thread.

#include <cstddef>
#include <functional>
#include <vector>

#include "BandPool.h"
#include "Scene.h"
#include "render/Resampler.h"
#include "render/RowSlices.h"
#include "support/BenchPictures.h"

namespace kinova::render::bench {

// What the source holds: noise everywhere (every read meets a different value), or a picture.
enum class SceneSource { noise = 0, natural = 1, lowerThird = 2 };

inline std::vector<float> sceneSource(SceneSource which, int width, int height)
{
    switch (which) {
    case SceneSource::natural: return kinova::bench::benchPicture(kinova::bench::Picture::natural, width, height);
    case SceneSource::lowerThird: return kinova::bench::benchPicture(kinova::bench::Picture::lowerThird, width, height);
    default: return noiseSource(width, height);
    }
}

class ResampleScene {
public:
    ResampleScene(int width, int height, const RenderSettings& settings, SceneSource source = SceneSource::noise)
        : width_(width),
          height_(height),
          settings_(settings),
          src_(sceneSource(source, width, height)),
          dst_(src_.size()),
          tables_(resampleTableFloats(settings))
    {
    }

    // Renders the whole frame once over the pool's threads, as many as the image processor's band rule
    // gives. Pulled: the taps are prepared once and the threads take slices of one row group in turn, as
    // the effect's processor does, into shock tables kept from frame to frame as the effect keeps them;
    // otherwise each thread prepares the taps, with tables of their own, and renders its own band.
    void render(BandPool& pool, bool pulled = true, fx::ShockMath math = fx::ShockMath::fast)
    {
        const fx::ImageView source = fx::contiguousView(src_.data(), width_, height_);
        const OutputImage out{dst_.data(), 0, 0, width_, height_, static_cast<std::ptrdiff_t>(width_) * 4};
        if (pulled) {
            ResampleFrame frame = prepareResample(settings_, width_, height_, tables_.data());
            frame.shockMath = math;
            // Where the source holds anything, as the effect maps it before each frame.
            cells_.scan(source, pool);
            frame.sourceCells = &cells_;
            RowSlices slices(0, height_, kResampleGroupRows);
            pool.run(width_, height_, [&](int, int) {
                for (int y1 = 0, y2 = 0; slices.next(y1, y2);)
                    resampleWindow(frame, source, out, {0, y1, width_, y2}, [] { return false; });
            });
            return;
        }
        const std::function<void(int, int)> band = [&](int y1, int y2) {
            ResampleFrame frame = prepareResample(settings_, width_, height_);
            frame.shockMath = math;
            resampleWindow(frame, source, out, {0, y1, width_, y2}, [] { return false; });
        };
        pool.run(width_, height_, band);
    }

    float* output() { return dst_.data(); }

private:
    fx::Occupancy cells_;
    int width_, height_;
    RenderSettings settings_;
    std::vector<float> src_;
    std::vector<float> dst_;
    std::vector<float> tables_;
};

}  // namespace kinova::render::bench
