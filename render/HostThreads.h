#pragma once
// Bands of work run on the host's thread pool, through the OFX multi-thread suite.

#include "fx/RowExecutor.h"

// Runs at most one band per host CPU; on a thread the host spawned, everything runs inline.
class HostThreads final : public kinova::fx::RowExecutor {
public:
    void forRows(int rows, int maxBands, const kinova::fx::RowBody& body) const override;
};
