// The render actions: one frame, whether a frame equals the source, and which source frame it reads.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "engine/Evaluate.h"
#include "fx/GlowCPU.h"
#include "fx/PhysicalCPU.h"
#include "plugin/KinovaPlugin.h"
#include "render/DiagnosticLog.h"
#include "render/FirstRenderLog.h"
#include "render/HostThreads.h"
#include "render/MotionProcessor.h"

namespace {

// Copies the output image's rows, all of its bounds, into a contiguous w x h frame, or back.
void copyRows(OFX::Image& image, float* frame, bool toImage)
{
    const OfxRectI b = image.getBounds();
    const std::size_t rowFloats = static_cast<std::size_t>(b.x2 - b.x1) * 4;
    for (int y = b.y1; y < b.y2; ++y) {
        float* row = static_cast<float*>(image.getPixelAddress(b.x1, y));
        float* flat = frame + static_cast<std::size_t>(y - b.y1) * rowFloats;
        if (toImage) {
            std::memcpy(row, flat, rowFloats * sizeof(float));
        } else {
            std::memcpy(flat, row, rowFloats * sizeof(float));
        }
    }
}

bool rests(const TapPose& p)
{
    const auto still = [](double d) { return std::fabs(d) < 1e-8; };
    return still(p.x - 0.5) && still(p.y - 0.5) && still(p.scale - 1.0) && still(p.angle) && still(p.opacity - 1.0) &&
           still(p.strain.a) && still(p.strain.b);
}

}  // namespace

void KinovaPlugin::render(const OFX::RenderArguments& args)
{
    // The stage under way, logged with the message of whatever leaves it.
    const char* stage = "depth";
    try {
        if (dstClip->getPixelDepth() != OFX::eBitDepthFloat ||
            dstClip->getPixelComponents() != OFX::ePixelComponentRGBA) {
            OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
        }

        stage = "fetch output";
        std::unique_ptr<OFX::Image> dst(dstClip->fetchImage(args.time));

        stage = "fetch source";
        std::unique_ptr<OFX::Image> src(srcClip->fetchImage(sourceTime(args.time)));
        if (!dst || !src) OFX::throwSuiteStatusException(kOfxStatFailed);
        if (src->getPixelDepth() != dst->getPixelDepth() || src->getPixelComponents() != dst->getPixelComponents()) {
            OFX::throwSuiteStatusException(kOfxStatErrValue);
        }

        stage = "frame rate";
        const double fps = frameRate();

        stage = "effect range";
        const OfxRangeD range = effectFrameRange(args.time);

        stage = "settings";
        const OfxRectI bounds = dst->getBounds();
        const int w = bounds.x2 - bounds.x1;
        const int h = bounds.y2 - bounds.y1;
        const RenderSettings settings =
            renderSettingsAt(args.time, range, kinova::engineFrameRate(fps), displayAspect(w, std::max(h, 1)));

        kinova::render::logFirstRender(renderLogged, kinova::render::diagnosticLogPath(), args.isEnabledMetalRender,
                                       w, h);

        stage = "processor";
        MotionProcessor processor(*this);
        processor.setDstImg(dst.get());
        processor.setRenderWindow(args.renderWindow);
        processor.setGPURenderArgs(args);
        processor.sourceImage = src.get();
        processor.settings = settings;
        processor.process();

        // On the CPU the post effects work on contiguous frames: the output itself when its rows follow one
        // another without a gap, otherwise one copy of it, made only when needed.
        const bool physical = kinova::fx::physicalOn(settings.physical);
        const bool glow = kinova::fx::glowOn(settings.glow);
        if (!args.isEnabledMetalRender && w > 0 && h > 0 && (physical || glow)) {
            const HostThreads threads;
            float* output = static_cast<float*>(dst->getPixelAddress(bounds.x1, bounds.y1));
            const bool contiguous = dst->getRowBytes() == static_cast<int>(static_cast<std::size_t>(w) * 4 * sizeof(float));
            // The glow's reduced images are kept with the frame, after it.
            const std::size_t frameFloats = static_cast<std::size_t>(w) * h * 4;
            const std::size_t glowFloats = glow ? kinova::fx::glowScratchFloats(w, h) : 0;
            if (!physical && contiguous) {
                kinova::render::PostFrame::Lease scratch(postFrame, glowFloats);
                kinova::fx::glowCPU(output, output, w, h, settings.glow, threads, scratch.data());
            } else {
                kinova::render::PostFrame::Lease frame(postFrame, frameFloats + glowFloats);
                float* glowScratch = frame.data() + frameFloats;
                if (physical) {
                    // The radial pass reads the output image itself and writes the contiguous frame, so
                    // the frame needs no copy of its own to read from.
                    const kinova::fx::ImageView rendered = kinova::fx::hostView(output, 0, 0, w, h, dst->getRowBytes());
                    kinova::fx::physicalApply(rendered, frame.data(), settings.physical, settings.edgeMode, threads);
                } else {
                    copyRows(*dst, frame.data(), false);
                }
                if (contiguous) {
                    // The glow's composite (or, with the glow off, a copy) writes the output directly.
                    kinova::fx::glowCPU(frame.data(), output, w, h, settings.glow, threads, glowScratch);
                } else {
                    kinova::fx::glowCPU(frame.data(), frame.data(), w, h, settings.glow, threads, glowScratch);
                    copyRows(*dst, frame.data(), true);
                }
            }
        }
    } catch (const std::exception& e) {
        // The images and the frame copy are released by now.
        kinova::render::diagnosticLog(stage);
        kinova::render::diagnosticLog(e.what());
        throw;
    } catch (...) {
        kinova::render::diagnosticLog(stage);
        throw;
    }
}

bool KinovaPlugin::isIdentity(const OFX::IsIdentityArguments& args, OFX::Clip*& identityClip, double& identityTime)
{
    const double fps = frameRate();
    const OfxRangeD range = effectFrameRange(args.time);
    const OfxPointD project = projectSize(args.time);
    // The project size is in canonical coordinates, which are already the display's.
    const double aspect = project.y > 0.0 ? project.x / project.y : 1.0;
    const RenderSettings settings = renderSettingsAt(args.time, range, kinova::engineFrameRate(fps), aspect);

    const int n = clampedSamples(settings.samples);
    for (int i = 0; i < n; ++i) {
        if (!rests(settings.poses[i])) return false;
        // Waves or camera shake still running show on a block at rest: the host must not skip the frame.
        if (settings.shocks[i].active != 0.0f) return false;
    }
    if (kinova::fx::physicalOn(settings.physical) || kinova::fx::glowOn(settings.glow)) return false;

    identityClip = srcClip;
    identityTime = sourceTime(args.time);
    return true;
}

void KinovaPlugin::getFramesNeeded(const OFX::FramesNeededArguments& args, OFX::FramesNeededSetter& frames)
{
    // Exactly one source frame per output frame: the held one under stop motion.
    const double s = sourceTime(args.time);
    frames.setFramesNeeded(*srcClip, OfxRangeD{s, s});
}
