// The whole frame on the GPU: resampling with motion blur and shockwave, radial blur and chromatic
// aberration, glow; one command buffer, passes that are off not encoded. Written once against the
// GPU interface; the back end comes from the host's queue.

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

#include "fx/Glow.h"
#include "fx/GlowUniforms.h"
#include "fx/PhysicalCPU.h"
#include "fx/PhysicalUniforms.h"
#include "gpu/GpuDevice.h"
#include "gpu/MetalKernel.h"
#include "gpu/ScratchList.h"
#include "render/MetalBridge.h"
#include "render/RenderTap.h"

namespace kinova::gpu {

using render::buildRenderTaps;
using render::clampedSamples;
using render::RenderSettings;
using render::RenderTaps;

namespace {

struct Pipelines {
    std::unique_ptr<ComputePipeline> main;
    std::unique_ptr<ComputePipeline> glowExtract;
    std::unique_ptr<ComputePipeline> glowBlur;
    std::unique_ptr<ComputePipeline> glowComposite;
    std::unique_ptr<ComputePipeline> physicalFx;
};

struct Scratch {
    std::shared_ptr<GpuBuffer> full;  // the frame before the glow
    std::shared_ptr<GpuBuffer> seed;
    std::shared_ptr<GpuBuffer> blurH;
    std::shared_ptr<GpuBuffer> blurred;
};

struct PhysicalScratch {
    std::shared_ptr<GpuBuffer> buffer;  // the frame before the radial pass
};

// Compiles once per device; a failure stores nothing, so the next frame tries again. Entries are
// never removed, so the reference stays valid once the mutex is released.
const Pipelines& pipelinesFor(GpuDevice& device)
{
    static std::mutex mutex;
    static std::map<ObjectKey, std::unique_ptr<Pipelines>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = cache.find(device.key());
    if (found != cache.end()) return *found->second;

    std::string error;
    const std::unique_ptr<GpuLibrary> library = device.compile(kernelSource(), error);
    if (!library) {
        std::fprintf(stderr, "Movara: Metal library failed: %s\n", error.c_str());
        throw std::runtime_error("Movara Metal compilation failed");
    }
    auto p = std::make_unique<Pipelines>();
    const struct {
        const char* function;
        std::unique_ptr<ComputePipeline>* slot;
    } order[] = {{"KinovaKernel", &p->main},
                 {"GlowExtract", &p->glowExtract},
                 {"GlowBlur", &p->glowBlur},
                 {"GlowComposite", &p->glowComposite},
                 {"PhysicalFx", &p->physicalFx}};
    bool complete = true;
    std::string last;
    for (const auto& o : order) {
        *o.slot = library->pipeline(o.function, error);
        if (!*o.slot) {
            complete = false;
            last = error;
        }
    }
    if (!complete) {
        std::fprintf(stderr, "Movara: Metal pipeline failed: %s\n", last.c_str());
        throw std::runtime_error("Movara Metal pipeline failed");
    }
    return *cache.emplace(device.key(), std::move(p)).first->second;
}

std::shared_ptr<GpuBuffer> privateBuffer(GpuDevice& device, std::size_t length)
{
    std::shared_ptr<GpuBuffer> b = device.newPrivateBuffer(length);
    if (!b) throw std::bad_alloc();
    return b;
}

std::size_t frameBytes(int width, int height)
{
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 * sizeof(float);
}

// One pass in its own encoder over a gridWidth x gridHeight grid, in threadgroups of one SIMD group
// (rounded up: the kernels return for threads outside their grid).
template <typename Bind>
void encodePass(CommandBuffer& commands, const ComputePipeline& pipeline, int gridWidth, int gridHeight, Bind bind)
{
    const std::unique_ptr<ComputeEncoder> encoder = commands.computeEncoder();
    if (!encoder) throw std::runtime_error("Movara Metal encoder failed");
    encoder->setPipeline(pipeline);
    bind(*encoder);
    const unsigned simd = std::max(1u, pipeline.threadExecutionWidth());
    const unsigned w = static_cast<unsigned>(gridWidth), h = static_cast<unsigned>(gridHeight);
    encoder->dispatch(Grid{(w + simd - 1) / simd, h, 1}, Grid{simd, 1, 1});
    encoder->end();
}

void renderFrame(CommandQueue& queue, int width, int height, const RenderSettings& settings, const void* input,
                 const void* output)
{
    GpuDevice& device = queue.device();
    const Pipelines& pipes = pipelinesFor(device);

    const bool glowOn = fx::glowOn(settings.glow);
    const bool physicalOn = fx::physicalOn(settings.physical);
    const fx::GlowUniforms glow = fx::glowUniforms(width, height, settings.glow);
    const fx::PhysicalUniforms physical = fx::physicalUniforms(width, height, settings.physical, settings.edgeMode);

    static ScratchList<Scratch> glowList;
    static ScratchList<PhysicalScratch> physicalList;
    std::shared_ptr<Scratch> g;
    if (glowOn) {
        g = glowList.acquire(device.key(), queue.key(), width, height, [&] {
            const std::size_t small = frameBytes(glow.smallWidth, glow.smallHeight);
            auto s = std::make_shared<Scratch>();
            s->full = privateBuffer(device, frameBytes(width, height));
            s->seed = privateBuffer(device, small);
            s->blurH = privateBuffer(device, small);
            s->blurred = privateBuffer(device, small);
            return s;
        });
    }
    std::shared_ptr<PhysicalScratch> ph;
    if (physicalOn) {
        ph = physicalList.acquire(device.key(), queue.key(), width, height, [&] {
            auto s = std::make_shared<PhysicalScratch>();
            s->buffer = privateBuffer(device, frameBytes(width, height));
            return s;
        });
    }

    const std::unique_ptr<CommandBuffer> commands = queue.commandBuffer();
    if (!commands) throw std::runtime_error("Movara Metal command buffer failed");
    commands->setLabel("Movara Native");

    // input -> main -> physical buffer -> physical -> glow full -> glow passes -> output, skipping
    // the stages that are off.
    const void* afterPhysical = glowOn ? g->full->handle() : output;
    const void* afterMain = physicalOn ? ph->buffer->handle() : afterPhysical;

    const RenderTaps taps = buildRenderTaps(settings, width, height);
    const int samples = clampedSamples(settings.samples);
    const int edgeMode = settings.edgeMode;
    encodePass(*commands, *pipes.main, width, height, [&](ComputeEncoder& e) {
        e.setBuffer(input, 0);
        e.setBuffer(afterMain, 8);
        e.setBytes(&width, sizeof width, 11);
        e.setBytes(&height, sizeof height, 12);
        e.setBytes(taps.data(), sizeof taps, 13);
        e.setBytes(&samples, sizeof samples, 18);
        e.setBytes(&edgeMode, sizeof edgeMode, 19);
        e.setBytes(settings.shocks, sizeof settings.shocks, 20);
    });

    if (physicalOn) {
        encodePass(*commands, *pipes.physicalFx, width, height, [&](ComputeEncoder& e) {
            e.setBuffer(ph->buffer->handle(), 0);
            e.setBuffer(afterPhysical, 1);
            e.setBytes(&physical, sizeof physical, 2);
        });
    }

    if (glowOn) {
        const int sw = glow.smallWidth, sh = glow.smallHeight;
        encodePass(*commands, *pipes.glowExtract, sw, sh, [&](ComputeEncoder& e) {
            e.setBuffer(g->full->handle(), 0);
            e.setBuffer(g->seed->handle(), 1);
            e.setBytes(&glow, sizeof glow, 2);
        });
        for (const int vertical : {0, 1}) {
            encodePass(*commands, *pipes.glowBlur, sw, sh, [&](ComputeEncoder& e) {
                e.setBuffer(vertical ? g->blurH->handle() : g->seed->handle(), 0);
                e.setBuffer(vertical ? g->blurred->handle() : g->blurH->handle(), 1);
                e.setBytes(&glow, sizeof glow, 2);
                e.setBytes(&vertical, sizeof vertical, 3);
            });
        }
        encodePass(*commands, *pipes.glowComposite, width, height, [&](ComputeEncoder& e) {
            e.setBuffer(g->full->handle(), 0);
            e.setBuffer(output, 1);
            e.setBytes(&glow, sizeof glow, 2);
            e.setBuffer(g->seed->handle(), 3);
            e.setBuffer(g->blurred->handle(), 4);
        });
    }

    // The host orders its own work on the queue after ours: no wait. The scratch references go with
    // this frame; command buffers on one queue run in order, so the next frame may reuse them.
    commands->commit();
}

}  // namespace
}  // namespace kinova::gpu

void RunKinovaMetal(void* commandQueue, int width, int height, const kinova::render::RenderSettings* settings,
                    const float* input, float* output)
{
    // Reported success would leave the host an unwritten output.
    if (!commandQueue) throw std::invalid_argument("Movara Metal: the host gave no command queue");
    if (!settings) throw std::invalid_argument("Movara Metal: no render settings");
    if (!input || !output) throw std::invalid_argument("Movara Metal: the host gave no source or output buffer");
    // An empty frame has no pixel to draw (and Metal makes no empty buffers).
    if (width <= 0 || height <= 0) return;
    kinova::gpu::inFramePool([&] {
        const std::unique_ptr<kinova::gpu::CommandQueue> queue = kinova::gpu::openCommandQueue(commandQueue);
        // The kernels read and write width x height float RGBA pixels: a shorter buffer would be read or
        // written past its end.
        const std::size_t needed = kinova::gpu::frameBytes(width, height);
        const std::size_t source = queue->device().bufferLength(input), target = queue->device().bufferLength(output);
        if (source < needed || target < needed) {
            throw std::invalid_argument("Movara Metal: the frame needs " + std::to_string(needed) +
                                        " bytes per buffer; the host's source buffer holds " + std::to_string(source) +
                                        ", its output buffer " + std::to_string(target));
        }
        kinova::gpu::renderFrame(*queue, width, height, *settings, input, output);
    });
}
