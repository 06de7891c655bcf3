#pragma once
// Emulated Metal objects: what a host without Metal hands to the plug-in as its command queue and as
// the image data of a Metal render, so that the plug-in's real Metal path runs on the CPU. They cross
// the boundary between two separately built binaries, so each is a plain struct of fixed layout with a
// tag, filled by the host and read or updated (counters, the record of the last command buffer) by the
// plug-in. A device, like a GPU, must outlive every queue, buffer and frame that uses it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kinova::gpu {

constexpr uint64_t kEmulatedDeviceTag = 0x564544554d45564bull;  // "KVEMUDEV"
constexpr uint64_t kEmulatedQueueTag = 0x5551554d45564bull;     // "KVEMUQU"
constexpr uint64_t kEmulatedBufferTag = 0x4655424d45564bull;    // "KVEMBUF"
constexpr uint32_t kEmulatedLayoutVersion = 1;

// The cores of the emulated GPU: calls band(i, count, arg) once for each i below count and returns
// when all have run, with the shape of the OFX multi-thread suite's multiThread; 0 when it ran.
typedef int (*EmulatedRunBands)(void (*band)(unsigned int index, unsigned int count, void* arg), unsigned int count,
                                void* arg);

struct EmulatedDevice {
    uint64_t tag;
    uint32_t version;
    uint32_t threadExecutionWidth;  // threads per SIMD group of every pipeline
    uint64_t serial;                // tells apart devices made one after another at one address
    EmulatedRunBands runBands;      // null: every dispatch runs on the committing thread
    uint32_t bands;                 // bands a dispatch is split into when runBands is set
    // Non-zero: commit records the passes without running them, to inspect the encoding of frames
    // too large to run.
    uint32_t recordOnly;
    uint32_t reserved;
    // Faults to inject: the next n compilations, pipeline creations or buffer allocations fail.
    int32_t failCompilations;
    int32_t failPipelines;
    int32_t failAllocations;
    // Counters kept by the plug-in (updated atomically).
    uint64_t compilations;  // library compilations attempted
    uint64_t buffersMade;   // buffers allocated on the device
    int64_t buffersLive;    // of which not yet released
};

// A buffer: `contents` points at `length` bytes the buffer does not own unless the plug-in made it.
struct EmulatedBuffer {
    uint64_t tag;
    uint64_t length;
    void* contents;
    EmulatedDevice* device;
};

// What one compute pass of a committed command buffer bound and dispatched.
struct EmulatedPass {
    char function[32];
    uint32_t threadgroups[3];
    uint32_t threadsPerThreadgroup[3];
    const void* buffers[31];   // buffer objects set per index, null where none
    uint32_t bytesLength[31];  // length of the bytes set per index, 0 where none
    uint32_t reserved;
};

constexpr int kEmulatedPassRecord = 8;

struct EmulatedQueue {
    uint64_t tag;
    uint32_t version;
    uint32_t reserved;
    EmulatedDevice* device;
    uint64_t serial;   // tells apart queues made one after another at one address
    uint64_t commits;  // command buffers committed and run
    char lastLabel[32];
    uint32_t lastPassCount;  // passes in the last committed command buffer (may exceed the record)
    uint32_t reserved2;
    EmulatedPass lastPasses[kEmulatedPassRecord];
};

// Both sides of the boundary must read the same bytes: plain records, field offsets fixed.
static_assert(std::is_standard_layout<EmulatedDevice>::value && std::is_trivially_copyable<EmulatedDevice>::value &&
                  std::is_standard_layout<EmulatedQueue>::value && std::is_trivially_copyable<EmulatedQueue>::value &&
                  std::is_standard_layout<EmulatedBuffer>::value && std::is_trivially_copyable<EmulatedBuffer>::value,
              "emulated Metal objects are plain records");
static_assert(sizeof(EmulatedBuffer) == 32 && offsetof(EmulatedBuffer, contents) == 16, "EmulatedBuffer layout");
static_assert(offsetof(EmulatedDevice, serial) == 16 && offsetof(EmulatedDevice, runBands) == 24 &&
                  offsetof(EmulatedDevice, failCompilations) == 44 && offsetof(EmulatedDevice, compilations) == 56 &&
                  sizeof(EmulatedDevice) == 80,
              "EmulatedDevice layout");
static_assert(offsetof(EmulatedQueue, device) == 16 && offsetof(EmulatedQueue, lastLabel) == 40 &&
                  offsetof(EmulatedQueue, lastPasses) == 80,
              "EmulatedQueue layout");

inline EmulatedDevice emulatedDevice(uint64_t serial, EmulatedRunBands runBands = nullptr, uint32_t bands = 1)
{
    EmulatedDevice d{};
    d.tag = kEmulatedDeviceTag;
    d.version = kEmulatedLayoutVersion;
    d.threadExecutionWidth = 32;
    d.serial = serial;
    d.runBands = runBands;
    d.bands = bands;
    return d;
}

inline EmulatedQueue emulatedQueue(EmulatedDevice* device, uint64_t serial)
{
    EmulatedQueue q{};
    q.tag = kEmulatedQueueTag;
    q.version = kEmulatedLayoutVersion;
    q.device = device;
    q.serial = serial;
    return q;
}

// Wraps memory the caller keeps: the host's image pixels, for instance.
inline EmulatedBuffer emulatedBuffer(void* contents, uint64_t length, EmulatedDevice* device = nullptr)
{
    EmulatedBuffer b{};
    b.tag = kEmulatedBufferTag;
    b.length = length;
    b.contents = contents;
    b.device = device;
    return b;
}

}  // namespace kinova::gpu
