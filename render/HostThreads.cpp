/*
 * Cuts a row count into contiguous bands and runs the body on them through the OFX multi-thread
 * suite.
 */
#include "render/HostThreads.h"

#include <algorithm>

#include "ofxsMultiThread.h"

namespace {

// Band i of n over [0, rows): as even as possible, the first (rows % n) bands one longer.
class Bands final : public OFX::MultiThread::Processor {
public:
    Bands(int rows, const kinova::fx::RowBody& body) : rows_(rows), body_(body) {}

    void multiThreadFunction(unsigned int index, unsigned int count) override
    {
        // Divides by the count the suite passes, not the one requested, so the bands cover every
        // row even if they differ.
        const int n = static_cast<int>(std::max(1u, count));
        const int i = static_cast<int>(index);
        const int base = rows_ / n, extra = rows_ % n;
        // 10 rows over 4 bands give [0, 3), [3, 6), [6, 8) and [8, 10).
        const int begin = i * base + std::min(i, extra);
        const int end = begin + base + (i < extra ? 1 : 0);
        if (begin < end) body_(begin, end);
    }

private:
    int rows_;
    const kinova::fx::RowBody& body_;
};

}  // namespace

void HostThreads::forRows(int rows, int maxBands, const kinova::fx::RowBody& body) const
{
    if (rows <= 0) return;
    // At least one band, even when maxBands is zero or negative.
    const unsigned int bands = static_cast<unsigned int>(
        std::max(1, std::min({static_cast<int>(OFX::MultiThread::getNumCPUs()), maxBands, rows})));
    Bands work(rows, body);
    work.multiThread(bands);
}
