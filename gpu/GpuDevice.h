#pragma once
// The few GPU objects the Metal path uses, as a small C++ interface: RunKinovaMetal is written once
// against it, and each back end (Metal on macOS, the emulated device everywhere) implements it with
// thin calls.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kinova::gpu {

// Identifies a device or a queue in the caches: its address, and a serial where addresses can repeat.
struct ObjectKey {
    const void* address = nullptr;
    uint64_t serial = 0;
    bool operator==(const ObjectKey& o) const { return address == o.address && serial == o.serial; }
    bool operator<(const ObjectKey& o) const
    {
        return address != o.address ? std::less<const void*>()(address, o.address) : serial < o.serial;
    }
};

struct Grid {
    unsigned width = 1;
    unsigned height = 1;
    unsigned depth = 1;
};

class ComputePipeline {
public:
    virtual ~ComputePipeline() = default;
    virtual unsigned threadExecutionWidth() const = 0;
};

// A buffer the path allocated; released with its last owner. `handle` is what an encoder binds.
class GpuBuffer {
public:
    virtual ~GpuBuffer() = default;
    virtual const void* handle() const = 0;
};

class ComputeEncoder {
public:
    virtual ~ComputeEncoder() = default;
    virtual void setPipeline(const ComputePipeline& pipeline) = 0;
    // A buffer by handle: one of GpuBuffer's, or one of the host's.
    virtual void setBuffer(const void* handle, unsigned index) = 0;
    // Small data, copied at once.
    virtual void setBytes(const void* bytes, std::size_t length, unsigned index) = 0;
    virtual void dispatch(Grid threadgroups, Grid threadsPerThreadgroup) = 0;
    virtual void end() = 0;
};

class CommandBuffer {
public:
    virtual ~CommandBuffer() = default;
    virtual void setLabel(const char* label) = 0;
    virtual std::unique_ptr<ComputeEncoder> computeEncoder() = 0;  // null when none can be made
    // Does not wait. A failure of the work on the GPU is written to the standard error stream when
    // the command buffer completes.
    virtual void commit() = 0;
};

class GpuLibrary {
public:
    virtual ~GpuLibrary() = default;
    // The pipeline of the named kernel, or null with `error` set.
    virtual std::unique_ptr<ComputePipeline> pipeline(const char* function, std::string& error) = 0;
};

class GpuDevice {
public:
    virtual ~GpuDevice() = default;
    virtual ObjectKey key() const = 0;
    // Compiles kernel source with fast math on, or returns null with the compiler's message.
    virtual std::unique_ptr<GpuLibrary> compile(const std::string& source, std::string& error) = 0;
    // A buffer in GPU-private storage, or null when it cannot be made.
    virtual std::shared_ptr<GpuBuffer> newPrivateBuffer(std::size_t length) = 0;
    // The length in bytes of a host's buffer on this device, 0 when the handle is none of its buffers.
    virtual std::size_t bufferLength(const void* handle) const = 0;
};

class CommandQueue {
public:
    virtual ~CommandQueue() = default;
    virtual ObjectKey key() const = 0;
    virtual GpuDevice& device() = 0;
    virtual std::unique_ptr<CommandBuffer> commandBuffer() = 0;  // null when none can be made
};

// The back end for a host's command queue handle: the emulated device when the handle is an emulated
// queue, else Metal where it exists. Throws std::runtime_error when no back end knows the handle.
std::unique_ptr<CommandQueue> openCommandQueue(void* handle);

// Runs one frame's work. With Metal it runs inside an autorelease pool of its own, so that the objects
// Metal hands back autoreleased (command buffers, encoders, strings) go when the frame ends, also on a
// host thread without a pool; exceptions pass through once the pool is drained.
void inFramePool(const std::function<void()>& frame);

}  // namespace kinova::gpu
