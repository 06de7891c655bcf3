#pragma once
// The image processor of one frame: resamples the Source on every CPU core, or hands it to Metal.

#include "ofxsImageEffect.h"
#include "ofxsProcessing.H"
#include "render/RenderSettings.h"

class MotionProcessor : public OFX::ImageProcessor {
public:
    explicit MotionProcessor(OFX::ImageEffect& effect) : OFX::ImageProcessor(effect) {}
    ~MotionProcessor() override = default;

    // The GPU APIs this effect does not use answer by doing nothing.
    void processImagesOpenCL() override {}
    void processImagesCUDA() override {}
    // The whole frame on the host's Metal queue; the source must have the output's bounds there.
    void processImagesMetal() override;
    // The rows of `window`, asking the host's abort before each row.
    void multiThreadProcessImages(OfxRectI window) override;

    OFX::Image* sourceImage = nullptr;  // the Source frame, not owned
    RenderSettings settings;
};
