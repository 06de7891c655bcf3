// The Metal back end: each method of the GPU interface is one or two Metal calls on the host's
// queue, its device, buffers and encoders. Built with ARC on Apple platforms only (and checked for
// syntax elsewhere against tests/gpu/objc, declarations of the calls it makes).

#import <Foundation/Foundation.h>
#import <Metal/Metal.h>

#include <cstdio>
#include <exception>
#include <functional>

#include "gpu/MetalBackEnd.h"

namespace kinova::gpu {
namespace {

std::string describe(NSError* error)
{
    const char* text = error ? [[error localizedDescription] UTF8String] : nullptr;
    return text ? std::string(text) : std::string("no description");
}

id<MTLBuffer> bufferOf(const void* handle) { return (__bridge id<MTLBuffer>)const_cast<void*>(handle); }

// Relaxed math where the SDK and the system have math modes: fast arithmetic that still honours Inf
// and NaN, which the kernels test for (Apple silicon's default without options). Elsewhere the older
// fast-math switch, the only one there is.
void setMathMode(MTLCompileOptions* options)
{
#if defined(__MAC_15_0) && __MAC_OS_X_VERSION_MAX_ALLOWED >= __MAC_15_0
    if (@available(macOS 15.0, *)) {
        [options setMathMode:MTLMathModeRelaxed];
        return;
    }
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
    [options setFastMathEnabled:YES];
#pragma clang diagnostic pop
#else
    [options setFastMathEnabled:YES];
#endif
}

class MetalPipeline final : public ComputePipeline {
public:
    explicit MetalPipeline(id<MTLComputePipelineState> state) : state_(state) {}
    unsigned threadExecutionWidth() const override { return static_cast<unsigned>([state_ threadExecutionWidth]); }
    id<MTLComputePipelineState> state() const { return state_; }

private:
    id<MTLComputePipelineState> state_;
};

class MetalLibrary final : public GpuLibrary {
public:
    MetalLibrary(id<MTLDevice> device, id<MTLLibrary> library) : device_(device), library_(library) {}

    std::unique_ptr<ComputePipeline> pipeline(const char* function, std::string& error) override
    {
        id<MTLFunction> f = [library_ newFunctionWithName:[NSString stringWithUTF8String:function]];
        if (!f) {
            error = std::string("function ") + function + " not found in the library";
            return nullptr;
        }
        NSError* e = nil;
        id<MTLComputePipelineState> state = [device_ newComputePipelineStateWithFunction:f error:&e];
        f = nil;  // the function goes once its pipeline exists
        if (!state) {
            error = describe(e);
            return nullptr;
        }
        return std::make_unique<MetalPipeline>(state);
    }

private:
    id<MTLDevice> device_;
    id<MTLLibrary> library_;
};

class MetalBuffer final : public GpuBuffer {
public:
    explicit MetalBuffer(id<MTLBuffer> buffer) : buffer_(buffer) {}
    const void* handle() const override { return (__bridge const void*)buffer_; }

private:
    id<MTLBuffer> buffer_;
};

class MetalEncoder final : public ComputeEncoder {
public:
    explicit MetalEncoder(id<MTLComputeCommandEncoder> encoder) : encoder_(encoder) {}

    void setPipeline(const ComputePipeline& pipeline) override
    {
        [encoder_ setComputePipelineState:static_cast<const MetalPipeline&>(pipeline).state()];
    }
    void setBuffer(const void* handle, unsigned index) override
    {
        [encoder_ setBuffer:bufferOf(handle) offset:0 atIndex:index];
    }
    void setBytes(const void* bytes, std::size_t length, unsigned index) override
    {
        [encoder_ setBytes:bytes length:length atIndex:index];
    }
    void dispatch(Grid groups, Grid threads) override
    {
        [encoder_ dispatchThreadgroups:MTLSizeMake(groups.width, groups.height, groups.depth)
                 threadsPerThreadgroup:MTLSizeMake(threads.width, threads.height, threads.depth)];
    }
    void end() override { [encoder_ endEncoding]; }

private:
    id<MTLComputeCommandEncoder> encoder_;
};

class MetalCommandBuffer final : public CommandBuffer {
public:
    explicit MetalCommandBuffer(id<MTLCommandBuffer> commands) : commands_(commands) {}

    void setLabel(const char* label) override { [commands_ setLabel:[NSString stringWithUTF8String:label]]; }
    std::unique_ptr<ComputeEncoder> computeEncoder() override
    {
        id<MTLComputeCommandEncoder> encoder = [commands_ computeCommandEncoder];
        if (!encoder) return nullptr;
        return std::make_unique<MetalEncoder>(encoder);
    }
    void commit() override
    {
        // Reported from Metal's completion thread, so that nothing waits for the GPU.
        [commands_ addCompletedHandler:^(id<MTLCommandBuffer> done) {
          NSError* error = [done error];
          if (error) std::fprintf(stderr, "Movara: Metal command buffer failed: %s\n", describe(error).c_str());
        }];
        [commands_ commit];
    }

private:
    id<MTLCommandBuffer> commands_;
};

class MetalDevice final : public GpuDevice {
public:
    explicit MetalDevice(id<MTLDevice> device) : device_(device) {}

    ObjectKey key() const override { return ObjectKey{(__bridge const void*)device_, 0}; }

    std::unique_ptr<GpuLibrary> compile(const std::string& source, std::string& error) override
    {
        MTLCompileOptions* options = [MTLCompileOptions new];
        setMathMode(options);
        NSError* e = nil;
        id<MTLLibrary> library = [device_ newLibraryWithSource:[NSString stringWithUTF8String:source.c_str()]
                                                       options:options
                                                         error:&e];
        if (!library) {
            error = describe(e);
            return nullptr;
        }
        return std::make_unique<MetalLibrary>(device_, library);
    }

    std::shared_ptr<GpuBuffer> newPrivateBuffer(std::size_t length) override
    {
        id<MTLBuffer> buffer = [device_ newBufferWithLength:length options:MTLResourceStorageModePrivate];
        if (!buffer) return nullptr;
        return std::make_shared<MetalBuffer>(buffer);
    }

    std::size_t bufferLength(const void* handle) const override
    {
        id<MTLBuffer> buffer = bufferOf(handle);
        // A buffer of another device cannot be bound here.
        if (!buffer || [buffer device] != device_) return 0;
        return static_cast<std::size_t>([buffer length]);
    }

private:
    id<MTLDevice> device_;
};

class MetalQueue final : public CommandQueue {
public:
    explicit MetalQueue(id<MTLCommandQueue> queue) : queue_(queue), device_([queue device]) {}

    ObjectKey key() const override { return ObjectKey{(__bridge const void*)queue_, 0}; }
    GpuDevice& device() override { return device_; }
    std::unique_ptr<CommandBuffer> commandBuffer() override
    {
        id<MTLCommandBuffer> commands = [queue_ commandBuffer];
        if (!commands) return nullptr;
        return std::make_unique<MetalCommandBuffer>(commands);
    }

private:
    id<MTLCommandQueue> queue_;
    MetalDevice device_;
};

}  // namespace

std::unique_ptr<CommandQueue> openMetalQueue(void* handle)
{
    return std::make_unique<MetalQueue>((__bridge id<MTLCommandQueue>)handle);
}

void inFramePool(const std::function<void()>& frame)
{
    // An exception leaving an @autoreleasepool block would skip draining it: it is held until then.
    std::exception_ptr failure;
    @autoreleasepool {
        try {
            frame();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace kinova::gpu
