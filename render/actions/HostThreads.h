#pragma once
// Bands of work run on the host's thread pool, through the OFX multi-thread suite.

#include "fx/RowExecutor.h"

namespace kinova::render {

// Asks the host for at most one thread per host CPU; the threads pull the bands in turn, so a thread
// that finishes a cheap band takes the next one instead of waiting for the others. On a thread the host
// spawned, everything runs inline.
class HostThreads final : public fx::RowExecutor {
public:
    void forRows(int rows, int maxBands, const kinova::fx::RowBody& body) const override;
};

}  // namespace kinova::render
