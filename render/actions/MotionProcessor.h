#pragma once
// The image processor of one frame: resamples the Source on every CPU core, or hands it to Metal.

#include <optional>

#include "ofxsImageEffect.h"
#include "ofxsProcessing.H"
#include "render/KeptFloats.h"
#include "render/RenderSettings.h"
#include "render/Resampler.h"
#include "render/RowSlices.h"

namespace kinova::render {

class MotionProcessor : public OFX::ImageProcessor {
public:
    // `shockTables`: the instance's storage for the frame's shock tables, leased while the processor lives.
    MotionProcessor(OFX::ImageEffect& effect, KeptFloats& shockTables)
        : OFX::ImageProcessor(effect), shockTables_(shockTables)
    {
    }
    ~MotionProcessor() override = default;

    // The GPU APIs this effect does not use answer by doing nothing.
    void processImagesOpenCL() override {}
    void processImagesCUDA() override {}
    // The whole frame on the host's Metal queue; the source must have the output's bounds there.
    void processImagesMetal() override;
    // The frame's tap constants and where the source holds anything, once for all threads; the shock
    // tables in the leased storage.
    void preProcess() override;
    // The image processor's threads, as many as its band rule gives, pull slices of a few rows of the
    // render window in turn until none is left, so that they finish together however the cost of the
    // rows is spread; a thread that sees the abort stops, and the others take no new slice.
    void multiThreadFunction(unsigned int threadIndex, unsigned int threadMax) override;
    // The rows of `window`, asking the host's abort before each row.
    void multiThreadProcessImages(OfxRectI window) override;

    OFX::Image* sourceImage = nullptr;  // the Source frame, not owned
    RenderSettings settings;

private:
    KeptFloats& shockTables_;
    // Declared before the frame that points into it.
    std::optional<KeptFloats::Lease> tablesLease_;
    ResampleFrame frame_;
    fx::Occupancy sourceCells_;
    std::optional<RowSlices> slices_;
};

}  // namespace kinova::render
