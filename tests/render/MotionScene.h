#pragma once
// A clip set up for the render-side motion tests: creative controls, frame range, frame rate and frame.

#include <memory>

#include "engine/creative/Controls.h"
#include "engine/creative/PresetStyle.h"
#include "engine/creative/Resolve.h"
#include "render/TapSampler.h"

namespace kinova::render::test {

struct MotionScene {
    creative::Controls controls;
    FrameSpan range{0.0, 240.0};
    double fps = 24.0;
    double width = 1920.0;
    double height = 1080.0;
    bool hasKeys = false;

    explicit MotionScene(int preset = 0) { creative::applyPresetStyle(controls, preset); }

    double aspect() const { return width / height; }

    SamplerSetup setup() const
    {
        SamplerSetup s;
        s.range = range;
        s.fps = fps;
        s.aspect = aspect();
        s.projectWidth = width;
        s.projectHeight = height;
        s.hasKeys = hasKeys;
        return s;
    }

    // A sampler for one call at effective time t; the controls do not change over time.
    std::unique_ptr<TapSampler> sampler(double t) const
    {
        const creative::Controls c = controls;
        return std::make_unique<TapSampler>(
            setup(), [c](double) { return c; }, t);
    }

    // The plan as the renderer resolves it, aspect included.
    Controls plan() const
    {
        Controls k = creative::resolve(controls, (range.max - range.min) / fps, fps, width, height).controls;
        k.aspect = aspect();
        return k;
    }
};

}  // namespace kinova::render::test
