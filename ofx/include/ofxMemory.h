/*
 * A pair of host functions for memory: memoryAlloc returns a status and hands the block back
 * through allocatedData.
 */
#ifndef OFX_MEMORY_H
#define OFX_MEMORY_H
/* The memory suite: host-managed allocation. */

#include "ofxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kOfxMemorySuite "OfxMemorySuite"

typedef struct OfxMemorySuiteV1 {
    OfxStatus (*memoryAlloc)(void* handle, size_t nBytes, void** allocatedData);
    OfxStatus (*memoryFree)(void* allocatedData);
} OfxMemorySuiteV1;

#ifdef __cplusplus
}
#endif

#endif
