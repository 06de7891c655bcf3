// The render actions: one frame, whether a frame equals the source, and which source frame it reads.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <memory>
#include <vector>

#include "engine/Evaluate.h"
#include "fx/Glow.h"
#include "fx/PhysicalCPU.h"
#include "plugin/instance/KinovaPlugin.h"
#include "render/DiagnosticLog.h"
#include "render/FirstRenderLog.h"
#include "render/PostEffects.h"
#include "render/actions/HostThreads.h"
#include "render/actions/MotionProcessor.h"

namespace kinova {

using render::clampedSamples;
using render::HostThreads;
using render::MotionProcessor;
using render::RenderSettings;
using render::TapPose;

namespace {

// A pose rests when it would leave the block where it is: centred at 0.5, 0.5, scale 1, angle 0,
// full opacity and no strain. All seven numbers must pass, so a pose at x 0.5, y 0.5 and scale
// 1.001 already counts as moving.
bool rests(const TapPose& p)
{
    // The tolerance absorbs rounding left by the evaluation. A NaN compares false here, so a
    // broken pose counts as moving and the frame is rendered rather than passed through.
    const auto still = [](double d) { return std::fabs(d) < 1e-8; };
    return still(p.x - 0.5) && still(p.y - 0.5) && still(p.scale - 1.0) && still(p.angle) && still(p.opacity - 1.0) &&
           still(p.strain.a) && still(p.strain.b);
}

}  // namespace

// Fetches both images, builds the settings for the frame, lets the processor resample the source
// into the output, then applies the post effects in place on that output. Each stage needs what
// the one before it produced.
void KinovaPlugin::render(const OFX::RenderArguments& args)
{
    // The stage under way, logged with the message of whatever leaves it.
    const char* stage = "depth";
    try {
        if (handles_.dstClip->getPixelDepth() != OFX::eBitDepthFloat ||
            handles_.dstClip->getPixelComponents() != OFX::ePixelComponentRGBA) {
            OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
        }

        stage = "fetch output";
        std::unique_ptr<OFX::Image> dst(handles_.dstClip->fetchImage(args.time));

        stage = "fetch source";
        // Only the image comes from the held source frame. The range and the settings below are
        // still asked for at args.time, and renderSettingsAt does its own holding.
        std::unique_ptr<OFX::Image> src(handles_.srcClip->fetchImage(sourceTime(args.time)));
        if (!dst || !src) OFX::throwSuiteStatusException(kOfxStatFailed);
        if (src->getPixelDepth() != dst->getPixelDepth() || src->getPixelComponents() != dst->getPixelComponents()) {
            OFX::throwSuiteStatusException(kOfxStatErrValue);
        }

        stage = "frame rate";
        const double fps = frameRate();

        stage = "effect range";
        const OfxRangeD range = effectFrameRange(args.time);

        stage = "settings";
        // Sizes come from the whole output image, not from the render window, so a frame rendered
        // in parts gets the same settings for each part.
        const OfxRectI bounds = dst->getBounds();
        const int w = bounds.x2 - bounds.x1;
        const int h = bounds.y2 - bounds.y1;
        // A height of 0 is raised to 1 before it reaches the aspect computation.
        const RenderSettings settings =
            renderSettingsAt(args.time, range, kinova::engineFrameRate(fps), displayAspect(w, std::max(h, 1)));

        kinova::render::logFirstRender(renderLogged, kinova::render::diagnosticLogPath(), args.isEnabledMetalRender, w,
                                       h);

        stage = "processor";
        // Declared after the two images, so it is destroyed before them: it holds plain pointers
        // to both and keeps the lease on shockTables until the end of the try block.
        MotionProcessor processor(*this, shockTables);
        processor.setDstImg(dst.get());
        processor.setRenderWindow(args.renderWindow);
        processor.setGPURenderArgs(args);
        processor.sourceImage = src.get();
        processor.settings = settings;
        // The source and the settings must be set by now, because preProcess builds the shock
        // tables, the resample frame and the source occupancy from them.
        processor.process();

        if (!args.isEnabledMetalRender) {
            const HostThreads threads;
            // The stride is counted in floats: a tight row of 1920 RGBA pixels is 30720 bytes, so
            // 7680. The signed cast keeps a negative row size negative, where a plain sizeof could
            // turn it into a huge unsigned number.
            const kinova::render::OutputImage output{static_cast<float*>(dst->getPixelAddress(bounds.x1, bounds.y1)),
                                                     bounds.x1,
                                                     bounds.y1,
                                                     bounds.x2,
                                                     bounds.y2,
                                                     dst->getRowBytes() / static_cast<std::ptrdiff_t>(sizeof(float))};
            kinova::render::applyPostEffects(output, settings, threads, postFrame);
        }
    } catch (const std::exception& e) {
        // The images and the frame copy are released by now.
        kinova::render::diagnosticLog(stage);
        kinova::render::diagnosticLog(e.what());
        // A bare throw passes on the original object, so a suite exception keeps its status code
        // for the caller.
        throw;
    } catch (...) {
        kinova::render::diagnosticLog(stage);
        throw;
    }
}

// Builds the same settings as render but fetches no image, which is why the aspect comes from the
// project size. The output arguments are written only when the answer is true.
bool KinovaPlugin::isIdentity(const OFX::IsIdentityArguments& args, OFX::Clip*& identityClip, double& identityTime)
{
    const double fps = frameRate();
    const OfxRangeD range = effectFrameRange(args.time);
    const OfxPointD project = projectSize(args.time);
    // The project size is in canonical coordinates, which are already the display's.
    const double aspect = project.y > 0.0 ? project.x / project.y : 1.0;
    const RenderSettings settings = renderSettingsAt(args.time, range, kinova::engineFrameRate(fps), aspect);

    // Only the samples in use are checked, and a single one that moves is enough to need a render,
    // since motion blur mixes them all.
    const int n = clampedSamples(settings.samples);
    for (int i = 0; i < n; ++i) {
        if (!rests(settings.poses[i])) return false;
        // Waves or camera shake still running show on a block at rest: the host must not skip the frame.
        if (settings.shocks[i].active != 0.0f) return false;
    }
    if (kinova::fx::physicalOn(settings.physical) || kinova::fx::glowOn(settings.glow)) return false;

    identityClip = handles_.srcClip;
    // Under stop motion this is the held frame, the one render would fetch. Answering args.time
    // would make the picture jump whenever the block comes to rest.
    identityTime = sourceTime(args.time);
    return true;
}

void KinovaPlugin::getFramesNeeded(const OFX::FramesNeededArguments& args, OFX::FramesNeededSetter& frames)
{
    // Exactly one source frame per output frame: the held one under stop motion.
    const double s = sourceTime(args.time);
    // Goes through sourceTime just as render does, so the frame announced to the host is the frame
    // fetched later; the two must stay in step.
    frames.setFramesNeeded(*handles_.srcClip, OfxRangeD{s, s});
}

}  // namespace kinova
