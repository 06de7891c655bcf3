/*
 * Runs GPU command buffers on the CPU. A queue handle with the right tag becomes a command queue,
 * whose device accepts only the built-in source and whose libraries look kernels up in a fixed
 * table. Encoders gather bindings and hand each dispatch to their command buffer as a copied pass.
 * Kernels run only at commit, which executes the passes in order under one process-wide lock,
 * unless the device is set to record only, and then writes a record of them into the queue.
 * Pipelines and buffer handles are kept as bare pointers, so callers must keep them alive until
 * commit returns.
 */
#include "gpu/EmulatedBackEnd.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "gpu/EmulatedKernels.h"
#include "gpu/MetalKernel.h"

namespace kinova::gpu {
namespace {

// Takes one injected fault when any is left. Frames on several threads may ask at once.
bool takeFault(int32_t& faults)
{
    int32_t n = __atomic_load_n(&faults, __ATOMIC_RELAXED);
    // A failed exchange reloads n with the current count, so the loop retries until it wins or
    // finds nothing left. With one fault left and two callers, one moves 1 to 0 and gets true; the
    // other then sees 0 and gets false.
    while (n > 0)
        if (__atomic_compare_exchange_n(&faults, &n, n - 1, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) return true;
    return false;
}

// The addition is atomic but orders no other memory, so a counter can't be used to publish data.
// Callers name T outright, since a plain 1 would deduce int and clash with the counter's type.
template <typename T>
void count(T& counter, T by)
{
    __atomic_fetch_add(&counter, by, __ATOMIC_RELAXED);
}

// Where source text first differs from the kernels built in, as a compiler reports a position.
std::string firstDifference(const std::string& source)
{
    const std::string& built = kernelSource();
    std::size_t i = 0;
    while (i < source.size() && i < built.size() && source[i] == built[i]) ++i;
    int line = 1, column = 1;
    for (std::size_t k = 0; k < i; ++k) {
        if (source[k] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "program_source:" + std::to_string(line) + ":" + std::to_string(column) +
           ": error: the emulated device runs only the kernel source built into the plug-in";
}

class EmulatedPipeline final : public ComputePipeline {
public:
    // The reference points into the static kernel table, so a pipeline may outlive the library
    // that made it.
    EmulatedPipeline(const EmulatedKernel& kernel, unsigned width) : kernel_(kernel), width_(width) {}
    unsigned threadExecutionWidth() const override { return width_; }
    const EmulatedKernel& kernel() const { return kernel_; }

private:
    const EmulatedKernel& kernel_;
    unsigned width_;
};

class EmulatedLibrary final : public GpuLibrary {
public:
    explicit EmulatedLibrary(EmulatedDevice& device) : device_(device) {}

    std::unique_ptr<ComputePipeline> pipeline(const char* function, std::string& error) override
    {
        // The fault is taken before the name is looked up, so a request for an unknown function
        // uses one up too.
        if (takeFault(device_.failPipelines)) {
            error = std::string("emulated pipeline creation refused for ") + function;
            return nullptr;
        }
        for (int i = 0; i < kEmulatedKernelCount; ++i)
            if (std::strcmp(kEmulatedKernels[i].name, function) == 0)
                return std::make_unique<EmulatedPipeline>(kEmulatedKernels[i],
                                                          std::max(1u, device_.threadExecutionWidth));
        error = std::string("function ") + function + " not found in the library";
        return nullptr;
    }

private:
    EmulatedDevice& device_;
};

// storage_ must stay declared before buffer_: members initialise in declaration order, and buffer_
// takes its pointer from storage_. The handle is the address of buffer_ itself, so it is valid
// only while this object lives.
class EmulatedScratchBuffer final : public GpuBuffer {
public:
    EmulatedScratchBuffer(EmulatedDevice& device, std::unique_ptr<unsigned char[]> storage, std::size_t length)
        : device_(device), storage_(std::move(storage)), buffer_(emulatedBuffer(storage_.get(), length, &device))
    {
        count<uint64_t>(device_.buffersMade, 1);
        count<int64_t>(device_.buffersLive, 1);
    }
    ~EmulatedScratchBuffer() override { count<int64_t>(device_.buffersLive, -1); }
    const void* handle() const override { return &buffer_; }

private:
    EmulatedDevice& device_;
    std::unique_ptr<unsigned char[]> storage_;
    EmulatedBuffer buffer_;
};

class EmulatedGpu final : public GpuDevice {
public:
    explicit EmulatedGpu(EmulatedDevice& device) : device_(device) {}

    ObjectKey key() const override { return ObjectKey{&device_, device_.serial}; }

    std::unique_ptr<GpuLibrary> compile(const std::string& source, std::string& error) override
    {
        // Counted ahead of both checks, so refused compilations are included.
        count<uint64_t>(device_.compilations, 1);
        if (takeFault(device_.failCompilations)) {
            error = "program_source:1:1: error: emulated compiler refused the library";
            return nullptr;
        }
        if (source != kernelSource()) {
            error = firstDifference(source);
            return nullptr;
        }
        return std::make_unique<EmulatedLibrary>(device_);
    }

    std::shared_ptr<GpuBuffer> newPrivateBuffer(std::size_t length) override
    {
        if (takeFault(device_.failAllocations)) return nullptr;
        // At least one byte is allocated, so a zero-length buffer still has contents and run()
        // doesn't take its slot for unbound. The trailing parentheses zero the memory.
        std::unique_ptr<unsigned char[]> storage(new (std::nothrow) unsigned char[std::max<std::size_t>(length, 1)]());
        if (!storage) return nullptr;
        return std::make_shared<EmulatedScratchBuffer>(device_, std::move(storage), length);
    }

    std::size_t bufferLength(const void* handle) const override
    {
        // Copied out as bytes so the tag can be checked first; the handle must therefore have at
        // least this many readable bytes behind it.
        EmulatedBuffer buffer;
        std::memcpy(&buffer, handle, sizeof buffer);
        // A buffer that records no device (a test's, a benchmark's) serves any.
        if (buffer.tag != kEmulatedBufferTag || (buffer.device && buffer.device != &device_)) return 0;
        return static_cast<std::size_t>(buffer.length);
    }

private:
    EmulatedDevice& device_;
};

// One dispatch as encoded: the kernel, the grid, and what was bound at each slot.
struct EncodedPass {
    // Not owned, like the handles in buffers: both are followed again at commit. Only bytes holds
    // copies of its own.
    const EmulatedPipeline* pipeline = nullptr;
    Grid threadgroups;
    Grid threadsPerThreadgroup;
    const void* buffers[kBindingSlots] = {};
    std::vector<unsigned char> bytes[kBindingSlots];
    bool hasBytes[kBindingSlots] = {};
};

void checkSlot(unsigned index)
{
    if (index >= static_cast<unsigned>(kBindingSlots))
        throw std::runtime_error("emulated GPU: binding index out of range");
}

class EmulatedCommandBuffer;

class EmulatedEncoder final : public ComputeEncoder {
public:
    explicit EmulatedEncoder(EmulatedCommandBuffer& owner) : owner_(owner) {}
    ~EmulatedEncoder() override;

    void setPipeline(const ComputePipeline& pipeline) override
    {
        // The cast is unchecked, so the pipeline has to be one that EmulatedLibrary made.
        state_.pipeline = &static_cast<const EmulatedPipeline&>(pipeline);
    }
    void setBuffer(const void* handle, unsigned index) override
    {
        checkSlot(index);
        state_.buffers[index] = handle;
        // A slot holds either a buffer or bytes, and the latest call wins. run() looks at hasBytes
        // first, so a flag left set would hide the new buffer.
        state_.hasBytes[index] = false;
        state_.bytes[index].clear();
    }
    void setBytes(const void* bytes, std::size_t length, unsigned index) override
    {
        checkSlot(index);
        const auto* b = static_cast<const unsigned char*>(bytes);
        // Copied now, so the caller may reuse its memory as soon as this returns.
        state_.bytes[index].assign(b, b + length);
        state_.hasBytes[index] = true;
        state_.buffers[index] = nullptr;
    }
    void dispatch(Grid threadgroups, Grid threadsPerThreadgroup) override;
    void end() override;

private:
    EmulatedCommandBuffer& owner_;
    EncodedPass state_;
    bool ended_ = false;
};

class EmulatedCommandBuffer final : public CommandBuffer {
public:
    EmulatedCommandBuffer(EmulatedQueue& queue) : queue_(queue) {}

    void setLabel(const char* label) override { label_ = label ? label : ""; }

    std::unique_ptr<ComputeEncoder> computeEncoder() override
    {
        // Metal allows one open encoder per command buffer, and none after commit.
        if (encoding_ || committed_) throw std::runtime_error("emulated GPU: encoder opened out of turn");
        encoding_ = true;
        return std::make_unique<EmulatedEncoder>(*this);
    }

    void commit() override;

    void add(EncodedPass&& pass) { passes_.push_back(std::move(pass)); }
    void encoderEnded() { encoding_ = false; }

private:
    void run(const EncodedPass& pass) const;

    EmulatedQueue& queue_;
    std::string label_;
    std::vector<EncodedPass> passes_;
    bool encoding_ = false;
    bool committed_ = false;
};

EmulatedEncoder::~EmulatedEncoder()
{
    // After end() the command buffer may already have another encoder open, and clearing its flag
    // would let a third one in. Only an encoder dropped without end() gives up its turn here.
    if (!ended_) owner_.encoderEnded();
}

void EmulatedEncoder::dispatch(Grid threadgroups, Grid threadsPerThreadgroup)
{
    if (!state_.pipeline) throw std::runtime_error("emulated GPU: dispatch without a pipeline");
    EncodedPass pass;
    pass.pipeline = state_.pipeline;
    pass.threadgroups = threadgroups;
    pass.threadsPerThreadgroup = threadsPerThreadgroup;
    // Copied, not moved: the bindings stay in state_ for the next dispatch, which need set only
    // what changes, and later changes don't reach passes already added.
    for (int i = 0; i < kBindingSlots; ++i) {
        pass.buffers[i] = state_.buffers[i];
        pass.bytes[i] = state_.bytes[i];
        pass.hasBytes[i] = state_.hasBytes[i];
    }
    owner_.add(std::move(pass));
}

void EmulatedEncoder::end()
{
    if (ended_) return;
    ended_ = true;
    owner_.encoderEnded();
}

// The bands of one dispatch, handed to the device's cores.
struct Bands {
    const EmulatedKernel* kernel;
    void* const* slots;
    unsigned gridWidth;
    unsigned gridHeight;

    static void band(unsigned index, unsigned count, void* arg)
    {
        const Bands& b = *static_cast<const Bands*>(arg);
        const unsigned n = std::max(1u, count);
        // Rounding down makes each band end where the next begins: 10 rows in 4 bands give [0, 2),
        // [2, 5), [5, 7) and [7, 10). The product is taken in 64 bits because height times index
        // can overflow 32.
        const unsigned begin = static_cast<unsigned>(static_cast<unsigned long long>(b.gridHeight) * index / n);
        const unsigned end = static_cast<unsigned>(static_cast<unsigned long long>(b.gridHeight) * (index + 1) / n);
        if (begin < end) b.kernel->run(b.slots, b.gridWidth, begin, end);
    }
};

void EmulatedCommandBuffer::run(const EncodedPass& pass) const
{
    const EmulatedKernel& kernel = pass.pipeline->kernel();
    void* slots[kBindingSlots] = {};
    for (int i = 0; i < kBindingSlots; ++i) {
        if (pass.hasBytes[i]) {
            slots[i] = const_cast<unsigned char*>(pass.bytes[i].data());
        } else if (pass.buffers[i]) {
            EmulatedBuffer buffer;
            std::memcpy(&buffer, pass.buffers[i], sizeof buffer);
            if (buffer.tag != kEmulatedBufferTag)
                throw std::runtime_error("emulated GPU: a bound buffer is not an emulated buffer");
            slots[i] = buffer.contents;
        }
        // Only slots in the kernel's mask must be bound: a mask of 7 demands slots 0, 1 and 2.
        // This comes before the empty-grid return, so a missing binding throws even when there are
        // no rows to run.
        if ((kernel.usedSlots >> i & 1u) && !slots[i])
            throw std::runtime_error(std::string("emulated GPU: ") + kernel.name + " reads unbound slot " +
                                     std::to_string(i));
    }
    // Whole threadgroups, as on the GPU: threads beyond the grid run too and must return at once.
    const Grid& g = pass.threadgroups;
    const Grid& t = pass.threadsPerThreadgroup;
    if (g.depth * t.depth != 1) throw std::runtime_error("emulated GPU: three-dimensional grids are not emulated");
    // Groups times threads per group: 4 groups of 32 threads make 128 columns, even if the image
    // is narrower.
    Bands bands{&kernel, slots, g.width * t.width, g.height * t.height};
    if (bands.gridWidth == 0 || bands.gridHeight == 0) return;
    const EmulatedDevice& device = *queue_.device;
    if (device.runBands && device.bands > 1) {
        // With 8 bands allowed and 3 rows, n is 3 and each band gets one row. The bands object
        // lives on this stack frame, so runBands must finish every band before it returns.
        const unsigned n = std::min(device.bands, bands.gridHeight);
        if (device.runBands(&Bands::band, n, &bands) != 0) throw std::runtime_error("emulated GPU: the cores failed");
    } else {
        Bands::band(0, 1, &bands);
    }
}

void EmulatedCommandBuffer::commit()
{
    if (encoding_ || committed_) throw std::runtime_error("emulated GPU: commit out of turn");
    // Set before the passes run, so one that throws leaves the command buffer spent: a second
    // commit is refused, and the queue's record keeps its previous contents.
    committed_ = true;
    // The emulated GPU runs one command buffer at a time, in the order they are committed.
    static std::mutex gpu;
    // Held to the end of the function, so the record below is written under the lock as well.
    std::lock_guard<std::mutex> lock(gpu);
    if (!queue_.device->recordOnly)
        for (const EncodedPass& pass : passes_) run(pass);

    EmulatedQueue& q = queue_;
    // Zeroed first and copied one byte short, so a label that is too long is cut but still
    // terminated.
    std::memset(q.lastLabel, 0, sizeof q.lastLabel);
    std::strncpy(q.lastLabel, label_.c_str(), sizeof q.lastLabel - 1);
    // The full count, which may exceed kEmulatedPassRecord; passes beyond that limit get no entry
    // below.
    q.lastPassCount = static_cast<uint32_t>(passes_.size());
    for (std::size_t k = 0; k < passes_.size() && k < static_cast<std::size_t>(kEmulatedPassRecord); ++k) {
        const EncodedPass& p = passes_[k];
        EmulatedPass& r = q.lastPasses[k];
        std::memset(&r, 0, sizeof r);
        std::strncpy(r.function, p.pipeline->kernel().name, sizeof r.function - 1);
        r.threadgroups[0] = p.threadgroups.width;
        r.threadgroups[1] = p.threadgroups.height;
        r.threadgroups[2] = p.threadgroups.depth;
        r.threadsPerThreadgroup[0] = p.threadsPerThreadgroup.width;
        r.threadsPerThreadgroup[1] = p.threadsPerThreadgroup.height;
        r.threadsPerThreadgroup[2] = p.threadsPerThreadgroup.depth;
        for (int i = 0; i < kBindingSlots; ++i) {
            r.buffers[i] = p.buffers[i];
            // Zero for a slot bound to a buffer, since setBuffer clears the bytes.
            r.bytesLength[i] = static_cast<uint32_t>(p.bytes[i].size());
        }
    }
    ++q.commits;
}

class EmulatedCommandQueue final : public CommandQueue {
public:
    // Dereferences queue.device untested, relying on openEmulatedQueue having checked it.
    EmulatedCommandQueue(EmulatedQueue& queue) : queue_(queue), device_(*queue.device) {}
    ObjectKey key() const override { return ObjectKey{&queue_, queue_.serial}; }
    GpuDevice& device() override { return device_; }
    std::unique_ptr<CommandBuffer> commandBuffer() override { return std::make_unique<EmulatedCommandBuffer>(queue_); }

private:
    EmulatedQueue& queue_;
    EmulatedGpu device_;
};

}  // namespace

std::unique_ptr<CommandQueue> openEmulatedQueue(void* handle)
{
    uint64_t tag = 0;
    // The tag alone is read first, because the handle may belong to another kind of queue, which
    // yields null. Once the tag matches, a wrong version or device is an error and throws.
    std::memcpy(&tag, handle, sizeof tag);
    if (tag != kEmulatedQueueTag) return nullptr;
    auto* queue = static_cast<EmulatedQueue*>(handle);
    if (queue->version != kEmulatedLayoutVersion || !queue->device || queue->device->tag != kEmulatedDeviceTag ||
        queue->device->version != kEmulatedLayoutVersion) {
        throw std::runtime_error("Movara emulated Metal queue without a valid device");
    }
    return std::make_unique<EmulatedCommandQueue>(*queue);
}

}  // namespace kinova::gpu
