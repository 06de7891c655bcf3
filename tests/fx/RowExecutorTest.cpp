#include "fx/RowExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace kinova::fx {
namespace {

TEST(RowExecutor, EveryRowRunsExactlyOnceInConsecutiveBands) {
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
                EXPECT_LE(bands.load(), std::max(1, std::min({4 * threads, maxBands, rows})));
            }
}

TEST(RowExecutor, ABandsExceptionReachesTheCallerAfterAllBandsEnd) {
    std::atomic<int> done{0};
    EXPECT_THROW(ThreadedRows(4).forRows(40, 4,
                                         [&](int begin, int) {
                                             if (begin == 10) throw std::runtime_error("band failed");
                                             ++done;
                                         }),
                 std::runtime_error);
    EXPECT_EQ(done.load(), 3);
    EXPECT_THROW(SerialRows().forRows(5, 1, [](int, int) { throw std::bad_alloc(); }), std::bad_alloc);
}

}  // namespace
}  // namespace kinova::fx
