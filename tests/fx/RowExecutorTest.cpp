/*
 * Checks that an executor which splits a range of rows into bands runs each row once and hands a
 * band's exception back to its caller. Bands may run at the same time, so the callbacks count in
 * atomics, and the totals are read only after forRows has returned. rowSum condenses coverage into
 * one number, which the later tests compare with the closed form over repeated, concurrent and
 * nested calls on a shared executor.
 */
#include "fx/RowExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kinova::fx {
namespace {

TEST(RowExecutor, EveryRowRunsExactlyOnceInConsecutiveBands)
{
    for (int threads : {1, 3, 8})
        for (int rows : {0, 1, 7, 100})
            for (int maxBands : {1, 2, 50}) {
                std::vector<std::atomic<int>> hits(static_cast<size_t>(rows));
                std::atomic<int> bands{0};
                ThreadedRows(threads).forRows(rows, maxBands, [&](int begin, int end) {
                    ASSERT_LT(begin, end);
                    ++bands;
                    for (int r = begin; r < end; ++r) ++hits[static_cast<size_t>(r)];
                });
                for (const auto& h : hits) ASSERT_EQ(h.load(), 1);
                // With 3 threads, 100 rows and maxBands 50 the limit is min(48, 50, 100) = 48
                // bands; max(1, ...) only keeps the limit from being 0 when there are no rows.
                EXPECT_LE(bands.load(), std::max(1, std::min({16 * threads, maxBands, rows})));
            }
}

TEST(RowExecutor, ABandsExceptionReachesTheCallerAfterAllBandsEnd)
{
    std::atomic<int> done{0};
    EXPECT_THROW(ThreadedRows(4).forRows(40, 4,
                                         [&](int begin, int) {
                                             // Relies on 40 rows in 4 bands being cut at 0, 10, 20
                                             // and 30, so exactly one band throws and the other
                                             // three must still finish.
                                             if (begin == 10) throw std::runtime_error("band failed");
                                             ++done;
                                         }),
                 std::runtime_error);
    EXPECT_EQ(done.load(), 3);
    EXPECT_THROW(SerialRows().forRows(5, 1, [](int, int) { throw std::bad_alloc(); }), std::bad_alloc);
}

// Sums every row index through the executor: each row counted once gives rows (rows - 1) / 2.
long long rowSum(const RowExecutor& ex, int rows, int maxBands)
{
    std::atomic<long long> sum{0};
    ex.forRows(rows, maxBands, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) sum += r;
    });
    return sum.load();
}

TEST(RowExecutor, OneExecutorServesManyCallsInTurn)
{
    const ThreadedRows ex(5);
    for (int call = 0; call < 200; ++call) {
        const int rows = 1 + call % 97;
        ASSERT_EQ(rowSum(ex, rows, 1 + call % 30), static_cast<long long>(rows) * (rows - 1) / 2) << call;
    }
    // An exception in one call leaves the executor usable.
    EXPECT_THROW(ex.forRows(40, 8,
                            [](int begin, int) {
                                if (begin == 0) throw std::runtime_error("x");
                            }),
                 std::runtime_error);
    EXPECT_EQ(rowSum(ex, 1000, 50), 1000LL * 999 / 2);
}

TEST(RowExecutor, CallsFromSeveralThreadsAndFromInsideABandAllComplete)
{
    const ThreadedRows ex(4);
    std::atomic<int> wrong{0};
    std::vector<std::thread> callers;
    // t is captured by value because the loop changes it while the threads run; ex and wrong are
    // shared by reference and outlive the threads through the joins below.
    for (int t = 0; t < 3; ++t)
        callers.emplace_back([&, t] {
            for (int call = 0; call < 50; ++call) {
                const int rows = 10 + t * 7 + call;
                if (rowSum(ex, rows, 16) != static_cast<long long>(rows) * (rows - 1) / 2) ++wrong;
            }
        });
    for (std::thread& c : callers) c.join();
    EXPECT_EQ(wrong.load(), 0);
    // A band that runs the executor again.
    std::atomic<long long> inner{0};
    // Each of the 8 outer rows adds 4950, 39600 in all. A nested call that waited for workers held
    // by the outer bands would never return.
    ex.forRows(8, 8, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) inner += rowSum(ex, 100, 10);
    });
    EXPECT_EQ(inner.load(), 8LL * (100 * 99 / 2));
}

}  // namespace
}  // namespace kinova::fx
