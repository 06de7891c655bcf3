// What the plug-in keeps over a long session: one instance rendering frame after frame, and
// instances created and destroyed by the thousand. The heap in use afterwards must be what it was
// once warmed up; in the AddressSanitizer build, whose allocator the count does not see,
// LeakSanitizer checks at exit that nothing was lost instead.

#include <elf.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "BundleHost.h"
#include "host/Host.h"
#include "host/Instance.h"
#include "host/ParamValue.h"
#include "host/Plugin.h"

#if defined(__SANITIZE_ADDRESS__)
#define KINOVA_HEAP_COUNTED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KINOVA_HEAP_COUNTED 0
#endif
#endif
#ifndef KINOVA_HEAP_COUNTED
#define KINOVA_HEAP_COUNTED 1
#endif

namespace kinova::render {
namespace {

using host::ImageBuffer;
using host::Instance;

constexpr int W = 160, H = 90;

// Bytes the C++ heap holds for the program right now.
std::size_t heapInUse()
{
    const struct mallinfo2 m = ::mallinfo2();
    return m.uordblks + m.hblkhd;
}

void everythingOn(Instance& i)
{
    const std::pair<const char*, host::ParamValue> settings[] = {
        {"material", 4},         {"deformation", true}, {"gelContinuous", true},
        {"movement", 2},         {"usage", 3},          {"blurSamples", 2},
        {"shockEnabled", true},  {"radialBlur", true},  {"chromaticAberration", true},
        {"physicalReaction", 2}, {"glow", true},        {"stopMotion", true},
    };
    for (const auto& [name, value] : settings) ASSERT_EQ(i.setValue(name, value), kOfxStatOK) << name;
}

// Growth allowed for the allocator's own bookkeeping; a leak of one 100-byte block per frame or
// per instance would exceed it within the run.
constexpr std::size_t kSlack = 16 * 1024;

// The host keeps a record of every action and fetch for its tests; it is cleared after each call
// so that only the plug-in's own memory counts.
void clearHostRecords(Instance& i)
{
    i.clearLogs();
    i.plugin().clearActions();
}

// Thread-local storage in a loaded module is made by the C library on each host thread's first use:
// when memory runs out there (as it has when an exception is thrown for it) it aborts the host, and
// destructors of thread-local objects keep the module loaded. The module has none: no TLS segment
// (the C++ runtime it links in keeps its exception records in thread-specific data instead), and
// nothing of it refers to the C library's thread-exit registration.
TEST(InstanceLifetime, TheModuleHoldsNoThreadLocalStorage)
{
    std::ifstream in(KINOVA_BUNDLE, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), sizeof(Elf64_Ehdr));
    EXPECT_EQ(bytes.find("__cxa_thread_atexit"), std::string::npos);
    Elf64_Ehdr header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    ASSERT_EQ(header.e_phentsize, sizeof(Elf64_Phdr));
    ASSERT_LE(header.e_phoff + std::size_t(header.e_phnum) * sizeof(Elf64_Phdr), bytes.size());
    int loads = 0;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr s{};
        std::memcpy(&s, bytes.data() + header.e_phoff + std::size_t(i) * sizeof s, sizeof s);
        EXPECT_NE(s.p_type, static_cast<Elf64_Word>(PT_TLS));
        loads += s.p_type == PT_LOAD;
    }
    EXPECT_GT(loads, 0);  // the headers were read
}

TEST(InstanceLifetime, TwoHundredFramesOfOneInstanceDoNotGrowTheHeap)
{
    // One host thread: the render path's per-thread scratch then reaches its size in the first pass.
    auto host = test::bundleHost(W, H, 240, 1);
    Instance& instance = host->load(KINOVA_BUNDLE).createInstance();
    instance.setSource("Source", test::sourceCard(instance.projectBounds()));
    everythingOn(instance);

    auto pass = [&] {
        for (int frame = 0; frame < 200; ++frame) {
            host->setTime(frame);
            ASSERT_EQ(instance.render(frame).status, kOfxStatOK) << frame;
            clearHostRecords(instance);
        }
    };
    pass();
    if (!KINOVA_HEAP_COUNTED) GTEST_SKIP() << "the sanitizer's allocator is not counted; LeakSanitizer checks at exit";
    const std::size_t warm = heapInUse();
    pass();
    const std::size_t after = heapInUse();
    RecordProperty("heap_after_200_frames", std::to_string(warm));
    RecordProperty("heap_after_400_frames", std::to_string(after));
    EXPECT_LE(after, warm + kSlack) << "after 200 frames: " << warm << " bytes, after 400: " << after;
}

TEST(InstanceLifetime, AThousandInstancesCreatedAndDestroyedLeaveTheHeapAsItWas)
{
    auto host = test::bundleHost(W, H, 72, 1);
    host::Plugin& plugin = host->load(KINOVA_BUNDLE);
    const ImageBuffer source = test::sourceCard(OfxRectI{0, 0, W, H});

    std::size_t warm = 0;
    for (int n = 0; n < 1000; ++n) {
        Instance& instance = plugin.createInstance();
        instance.setSource("Source", source);
        if (n % 100 == 0) {
            // Some render, so the render path's state is made and dropped too.
            everythingOn(instance);
            ASSERT_EQ(instance.render(17).status, kOfxStatOK) << n;
        }
        plugin.destroyInstance(instance);
        plugin.clearActions();
        if (n == 49) warm = heapInUse();
    }
    const std::size_t after = heapInUse();
    if (!KINOVA_HEAP_COUNTED) GTEST_SKIP() << "the sanitizer's allocator is not counted; LeakSanitizer checks at exit";
    RecordProperty("heap_after_50_instances", std::to_string(warm));
    RecordProperty("heap_after_1000_instances", std::to_string(after));
    EXPECT_LE(after, warm + kSlack) << "after 50 instances: " << warm << " bytes, after 1000: " << after;
}

}  // namespace
}  // namespace kinova::render
