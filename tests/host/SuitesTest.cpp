// The host description and the smaller suites: fetchSuite, multi-thread with its mutexes,
// memory and image memory, messages, progress and the time line.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "HostTestSupport.h"
#include "host/Diagnostics.h"
#include "host/HostError.h"
#include "host/Instance.h"
#include "host/Plugin.h"

namespace kinova::host {
namespace {

TEST(HostDescription, APluginCheckingLikeASupportLibraryFindsEverything)
{
    Host host(test::quietOptions());
    host.load(test::probePath());
    // The probe reports each thing it can't find in a message beginning with "missing", so an
    // empty list means that it found all it looked for.
    EXPECT_TRUE(test::messagesStarting(host, "missing").empty());
    EXPECT_EQ(test::messagesStarting(host, "host "),
              std::vector<std::string>{"host com.kinova.testhost api 1.4 temporal 1 overlays 1"});
    EXPECT_EQ(test::messagesStarting(host, "OfxSetHost"), std::vector<std::string>{"OfxSetHost before count"});
    EXPECT_EQ(test::messagesStarting(host, "unknown suite"), std::vector<std::string>{"unknown suite refused"});
    EXPECT_EQ(test::messagesStarting(host, "parameter suite 2"), std::vector<std::string>{"parameter suite 2 refused"});
    // A plug-in may not change the host's description.
    EXPECT_EQ(suites::property()->propSetInt(host.ofxHost()->host, kOfxImageEffectPropSupportsTiles, 0, 0),
              kOfxStatErrValue);
}

TEST(HostDescription, AMissingSuiteMakesTheLoadFailWithThePluginsStatus)
{
    HostOptions options = test::quietOptions();
    // The suite is withheld through the options, so it is already absent when the probe first asks
    // for it.
    options.withheldSuites = {kOfxParameterSuite};
    Host host(options);
    try {
        host.load(test::probePath());
        // Reached only if load() returns. FAIL then leaves the test, so a load that wrongly
        // succeeds can't pass unnoticed.
        FAIL() << "loaded without a parameter suite";
    } catch (const HostError& e) {
        // The exception carries the plug-in's own status, not a general failure of the host.
        EXPECT_EQ(e.status(), kOfxStatErrMissingHostFeature);
    }
    // The host outlives the failed load, so the messages of that load can still be read.
    EXPECT_EQ(test::messagesStarting(host, "missing"), std::vector<std::string>{"missing suite OfxParameterSuite 1"});
}

TEST(FetchSuite, OffersEachSuiteByNameAndVersionOnly)
{
    Host host(test::quietOptions());
    const OfxHost* ofx = host.ofxHost();
    int count = 0;
    const suites::SuiteName* offered = suites::offered(&count);
    ASSERT_EQ(count, 13);
    for (int i = 0; i < count; ++i) {
        EXPECT_NE(ofx->fetchSuite(ofx->host, offered[i].name, offered[i].version), nullptr) << offered[i].name;
        // The step is 2 because version + 1 may itself be offered: messages and progress exist in
        // versions 1 and 2.
        EXPECT_EQ(ofx->fetchSuite(ofx->host, offered[i].name, offered[i].version + 2), nullptr) << offered[i].name;
    }
    EXPECT_EQ(ofx->fetchSuite(ofx->host, "OfxNoSuchSuite", 1), nullptr);
    EXPECT_EQ(ofx->fetchSuite(ofx->host, nullptr, 1), nullptr);
    // A known name with a version below the first is refused like an unknown name.
    EXPECT_EQ(ofx->fetchSuite(ofx->host, kOfxPropertySuite, 0), nullptr);
    const auto requests = host.suiteRequests();
    // Refused requests are recorded too: two for each of the 13 suites and the three above make
    // 29. The first was granted and the last refused.
    ASSERT_EQ(requests.size(), 2u * count + 3);
    EXPECT_TRUE(requests[0].granted);
    EXPECT_FALSE(requests.back().granted);
}

TEST(MultiThreadSuite, RunsEveryIndexOnceOnSpawnedThreads)
{
    HostOptions options = test::quietOptions();
    // The number of CPUs reported to plug-ins is this option, not the machine's, which keeps the
    // counts below the same everywhere.
    options.threads = 3;
    Host host(options);
    const auto& mt = *suites::multiThread();
    unsigned cpus = 0;
    ASSERT_EQ(mt.multiThreadNumCPUs(&cpus), kOfxStatOK);
    EXPECT_EQ(cpus, 3u);
    EXPECT_EQ(mt.multiThreadIsSpawnedThread(), 0);
    // The multiset would show an index that ran twice, which a set would hide. The containers need
    // the mutex; the two counters are atomic and are changed outside it.
    struct Record {
        std::mutex mutex;
        std::multiset<unsigned> indices;
        std::set<std::thread::id> threads;
        std::atomic<int> spawnedAndMatching{0};
        std::atomic<int> nestedCalls{0};
    } record;
    // The suite takes a plain function pointer, so the lambda can't capture and gets the record
    // through arg.
    auto func = [](unsigned index, unsigned max, void* arg) {
        auto& r = *static_cast<Record*>(arg);
        // 99 is no valid index here, so a call that failed to write it can't match by chance.
        unsigned reported = 99;
        suites::multiThread()->multiThreadIndex(&reported);
        // Three things must agree on each call: the thread counts as spawned, the suite's index is
        // the one passed in, and max is the number asked for.
        if (suites::multiThread()->multiThreadIsSpawnedThread() && reported == index && max == 7)
            ++r.spawnedAndMatching;
        std::lock_guard lock(r.mutex);
        r.indices.insert(index);
        r.threads.insert(std::this_thread::get_id());
    };
    // Seven indices on three threads, so threads have to take more than one index each.
    ASSERT_EQ(mt.multiThread(func, 7, &record), kOfxStatOK);
    EXPECT_EQ(record.indices, (std::multiset<unsigned>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(record.spawnedAndMatching, 7);
    // An upper limit only: a quick thread may take several indices before another starts.
    EXPECT_LE(record.threads.size(), 3u);
    // The calling thread waits and runs no index itself.
    EXPECT_EQ(record.threads.count(std::this_thread::get_id()), 0u);
    // A call from a worker runs its indices in turn on that worker.
    auto outer = [](unsigned, unsigned, void* arg) {
        auto& r = *static_cast<Record*>(arg);
        // Two outer indices with four inner ones each give the 8 calls expected below.
        suites::multiThread()->multiThread([](unsigned, unsigned, void* a) { ++static_cast<Record*>(a)->nestedCalls; },
                                           4, &r);
    };
    ASSERT_EQ(mt.multiThread(outer, 2, &record), kOfxStatOK);
    EXPECT_EQ(record.nestedCalls, 8);
    // A null function is an error, but zero indices is a valid request with nothing to run.
    EXPECT_EQ(mt.multiThread(nullptr, 2, nullptr), kOfxStatErrValue);
    EXPECT_EQ(mt.multiThread(func, 0, &record), kOfxStatOK);
}

TEST(MultiThreadSuite, CallsMadeAtOnceShareTheHostsThreads)
{
    // Several instances rendering at once each ask for every CPU: together they must still run
    // on no more threads than the host has, and every call must get all of its indices.
    HostOptions options = test::quietOptions();
    options.threads = 3;
    Host host(options);
    struct Record {
        std::mutex mutex;
        std::set<std::thread::id> threads;
        // active is how many calls are inside the function now, most is the highest value it
        // reached, and calls is the total.
        std::atomic<int> active{0}, most{0}, calls{0};
    } record;
    auto func = [](unsigned, unsigned, void* arg) {
        auto& r = *static_cast<Record*>(arg);
        const int now = ++r.active;
        // Raises most to now without a lock. With now 2 and most 1 it swaps in 2; if another
        // thread has stored 3 meanwhile, the swap fails, seen becomes 3 and the loop ends. A plain
        // store could put a lower value over a higher one.
        for (int seen = r.most; now > seen && !r.most.compare_exchange_weak(seen, now);) {}
        {
            std::lock_guard lock(r.mutex);
            r.threads.insert(std::this_thread::get_id());
        }
        // Keeps each call inside for a while, so that the six callers overlap and too many threads
        // would show up in most.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++r.calls;
        --r.active;
    };
    std::vector<std::thread> callers;
    std::atomic<int> failures{0};
    for (int c = 0; c < 6; ++c)
        callers.emplace_back([&] {
            // The lambda uses func, record and failures by reference, so they have to outlive the
            // callers, which are joined before the test ends.
            for (int round = 0; round < 5; ++round)
                if (suites::multiThread()->multiThread(func, 8, &record) != kOfxStatOK) ++failures;
        });
    for (auto& t : callers) t.join();
    EXPECT_EQ(failures, 0);
    // 6 callers with 5 rounds of 8 indices are 240 calls: sharing the threads must not lose any.
    EXPECT_EQ(record.calls, 6 * 5 * 8);
    // The highest number at one moment. The distinct thread ids are checked as well, since threads
    // taking turns could keep this low and still be more than three.
    EXPECT_LE(record.most, 3);
    EXPECT_LE(record.threads.size(), 3u);
}

TEST(MultiThreadSuite, MutexesCountTheirLocks)
{
    const auto& mt = *suites::multiThread();
    OfxMutexHandle m = nullptr;
    // The lock count goes 1, then 2 and 1 for the recursive pair, then 0. Another thread can take
    // the mutex only at 0.
    ASSERT_EQ(mt.mutexCreate(&m, 1), kOfxStatOK);  // created locked once by this thread
    // The try needs a thread of its own, because the owner would succeed by recursion. It gives
    // back a lock it gets, and the join comes before s is read.
    auto tryFromOtherThread = [&] {
        OfxStatus s = kOfxStatOK;
        std::thread([&] {
            s = mt.mutexTryLock(m);
            if (s == kOfxStatOK) mt.mutexUnLock(m);
        }).join();
        return s;
    };
    EXPECT_EQ(tryFromOtherThread(), kOfxStatFailed);
    ASSERT_EQ(mt.mutexLock(m), kOfxStatOK);  // recursive
    ASSERT_EQ(mt.mutexUnLock(m), kOfxStatOK);
    EXPECT_EQ(tryFromOtherThread(), kOfxStatFailed);
    ASSERT_EQ(mt.mutexUnLock(m), kOfxStatOK);
    EXPECT_EQ(tryFromOtherThread(), kOfxStatOK);
    EXPECT_EQ(mt.mutexUnLock(m), kOfxStatErrValue);  // not held
    // Later calls with the handle must be recognised as stale and refused, a second destroy
    // included.
    ASSERT_EQ(mt.mutexDestroy(m), kOfxStatOK);
    EXPECT_EQ(mt.mutexLock(m), kOfxStatErrBadHandle);
    EXPECT_EQ(mt.mutexDestroy(m), kOfxStatErrBadHandle);
}

TEST(MemorySuites, AllocationsAreTrackedAndForeignPointersRefused)
{
    const auto& mem = *suites::memory();
    void* p = nullptr;
    // A null instance handle is accepted: the memory need not belong to an effect.
    ASSERT_EQ(mem.memoryAlloc(nullptr, 64, &p), kOfxStatOK);
    std::fill_n(static_cast<char*>(p), 64, 'x');
    int local = 0;
    // An address the suite didn't hand out is refused, and so is the second free of p below;
    // neither may reach the real deallocator.
    EXPECT_EQ(mem.memoryFree(&local), kOfxStatErrBadHandle);
    EXPECT_EQ(mem.memoryFree(p), kOfxStatOK);
    EXPECT_EQ(mem.memoryFree(p), kOfxStatErrBadHandle);
    // A size that can't be met must come back as a status, not as an exception or a small block
    // from a wrapped size.
    EXPECT_EQ(mem.memoryAlloc(nullptr, SIZE_MAX, &p), kOfxStatErrMemory);

    const auto& fx = *suites::imageEffect();
    OfxImageMemoryHandle h = nullptr;
    ASSERT_EQ(fx.imageMemoryAlloc(nullptr, 256, &h), kOfxStatOK);
    void* data = nullptr;
    // The data pointer comes from the lock, not from the allocation.
    ASSERT_EQ(fx.imageMemoryLock(h, &data), kOfxStatOK);
    ASSERT_NE(data, nullptr);
    std::fill_n(static_cast<char*>(data), 256, 'y');
    EXPECT_EQ(fx.imageMemoryUnlock(h), kOfxStatOK);
    // Locks are counted, so an unlock without a lock to match is refused. The handle itself is
    // still good, as the free after it shows.
    EXPECT_EQ(fx.imageMemoryUnlock(h), kOfxStatErrBadHandle);
    EXPECT_EQ(fx.imageMemoryFree(h), kOfxStatOK);
    EXPECT_EQ(fx.imageMemoryFree(h), kOfxStatErrBadHandle);
    EXPECT_EQ(fx.imageMemoryAlloc(nullptr, SIZE_MAX, &h), kOfxStatErrMemory);
}

class InstanceSuites : public ::testing::Test {
protected:
    // The lambda is called at once, so the options are complete before the host is constructed
    // from them.
    Host host{[] {
        HostOptions o = test::quietOptions();
        o.questionReply = kOfxStatReplyNo;
        return o;
    }()};
    Instance& instance = host.load(test::renderBundle()).createInstance();
    // The suites take the effect as an opaque handle; the tests pass this one where a plug-in
    // would pass its own.
    void* effect = instance.handle();
};

TEST_F(InstanceSuites, MessagesAreFormattedAndRecorded)
{
    const auto& m1 = *suites::messageV1();
    const auto& m2 = *suites::messageV2();
    // The text is built printf style from the arguments, so the record below reads "frame 12".
    EXPECT_EQ(m1.message(effect, kOfxMessageError, "id.1", "%s %d", "frame", 12), kOfxStatOK);
    // A question gets the reply set in the fixture's options instead of waiting for a user.
    EXPECT_EQ(m1.message(effect, kOfxMessageQuestion, "id.2", "go on?"), kOfxStatReplyNo);
    EXPECT_EQ(m1.message(effect, kOfxMessageError, "id.3", nullptr), kOfxStatErrValue);
    ASSERT_EQ(m2.setPersistentMessage(effect, kOfxMessageWarning, "id.4", "%d%%", 50), kOfxStatOK);
    EXPECT_EQ(instance.persistentMessage(), "50%");
    ASSERT_EQ(m2.clearPersistentMessage(effect), kOfxStatOK);
    EXPECT_EQ(instance.persistentMessage(), "");
    EXPECT_EQ(m2.setPersistentMessage(nullptr, kOfxMessageWarning, "id.5", "x"), kOfxStatErrBadHandle);
    const auto messages = host.messages();
    // Of the five messages sent, id.3 with its null format and id.5 with its null handle are
    // refused and leave no record.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, "frame 12");
    EXPECT_EQ(messages[0].id, "id.1");
    EXPECT_EQ(messages[0].type, kOfxMessageError);
    // Clearing the persistent message empties the instance's current one but keeps its entry in
    // the host's record.
    EXPECT_TRUE(messages[2].persistent);
}

TEST_F(InstanceSuites, ProgressIsRecordedAndAnswersAStop)
{
    const auto& p1 = *suites::progressV1();
    const auto& p2 = *suites::progressV2();
    // Both versions of the suite work on the same progress: it is started through version 1 and
    // ended through version 2.
    ASSERT_EQ(p1.progressStart(effect, "Baking"), kOfxStatOK);
    EXPECT_EQ(p1.progressUpdate(effect, 0.5), kOfxStatOK);
    // From here on the abort callback asks to stop, and the plug-in learns of it as a No from its
    // next update.
    instance.setAbortCallback([] { return true; });
    EXPECT_EQ(p2.progressUpdate(effect, 0.75), kOfxStatReplyNo);
    ASSERT_EQ(p2.progressEnd(effect), kOfxStatOK);
    EXPECT_EQ(p2.progressStart(nullptr, "x", "y"), kOfxStatErrBadHandle);
    const auto events = host.progress();
    // Start, two updates and end. The update answered with No is recorded as well, at index 2,
    // while the start with a null handle is not.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].label, "Baking");
    EXPECT_EQ(events[2].progress, 0.75);
    EXPECT_EQ(events[3].event, "end");
}

TEST_F(InstanceSuites, TheTimeLineIsTheHosts)
{
    const auto& tl = *suites::timeLine();
    host.setTimeBounds(10, 40);
    host.setTime(12);
    double t = 0, a = 0, b = 0;
    ASSERT_EQ(tl.getTime(effect, &t), kOfxStatOK);
    EXPECT_EQ(t, 12);
    // Moves the host's own time, which the check on host.time() reads back; the instance keeps no
    // separate clock.
    ASSERT_EQ(tl.gotoTime(effect, 30), kOfxStatOK);
    EXPECT_EQ(host.time(), 30);
    ASSERT_EQ(tl.getTimeBounds(effect, &a, &b), kOfxStatOK);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 40);
    EXPECT_EQ(tl.getTime(nullptr, &t), kOfxStatErrBadHandle);
    // One null output pointer is enough to refuse the call, even though the other is good.
    EXPECT_EQ(tl.getTimeBounds(effect, nullptr, &b), kOfxStatErrValue);
}

TEST_F(InstanceSuites, ProjectSettingsReachTheInstance)
{
    Project p;
    p.width = 1280;
    p.height = 720;
    p.extentX = 1280;
    p.extentY = 720;
    p.offsetX = 8;
    p.pixelAspectRatio = 2;
    p.frameRate = 30;
    p.duration = 90;
    p.firstFrame = 100;
    p.lastFrame = 189;
    // The instance was created before this, so the new settings have to be passed on to it and to
    // its clips.
    host.setProject(p);
    // Gives one clip its own range: Output then ends at 9, while Source keeps the project's range
    // from 100 to 189.
    instance.setClipFrameRange("Output", 5, 9);
    const PropertySet& props = instance.props();
    EXPECT_EQ(props.getDoubles(kOfxImageEffectPropProjectSize), (std::vector<double>{1280, 720}));
    EXPECT_EQ(props.getDoubles(kOfxImageEffectPropProjectOffset), (std::vector<double>{8, 0}));
    EXPECT_EQ(props.getDoubles(kOfxImageEffectPropProjectExtent), (std::vector<double>{1280, 720}));
    EXPECT_EQ(props.getDouble(kOfxImageEffectPropProjectPixelAspectRatio), 2);
    EXPECT_EQ(props.getDouble(kOfxImageEffectPropFrameRate), 30);
    EXPECT_EQ(props.getDouble(kOfxImageEffectInstancePropEffectDuration), 90);
    EXPECT_EQ(instance.clipNamed("Source").frameRange().min, 100);
    EXPECT_EQ(instance.clipNamed("Output").frameRange().max, 9);
    EXPECT_EQ(instance.clipNamed("Source").props().getDouble(kOfxImageEffectPropFrameRate), 30);
    // The canonical offset and size in stored pixels, half as many across at aspect 2.
    EXPECT_EQ(instance.projectBounds().x1, 4);
    // 8 / 2 = 4 is the left edge and 1280 / 2 = 640 the width, so the exclusive right edge is 644.
    EXPECT_EQ(instance.projectBounds().x2, 4 + 640);
    // The plug-in reads them, and may not write them.
    double size[2] = {0, 0};
    const auto& ps = *suites::property();
    // Goes through the suite with the handle, the way a plug-in does, where the checks above use
    // the host's own accessors.
    ASSERT_EQ(ps.propGetDoubleN(props.handle(), kOfxImageEffectPropProjectSize, 2, size), kOfxStatOK);
    EXPECT_EQ(size[1], 720);
    EXPECT_EQ(ps.propSetDouble(props.handle(), kOfxImageEffectPropFrameRate, 0, 25), kOfxStatErrValue);
}

}  // namespace
}  // namespace kinova::host
