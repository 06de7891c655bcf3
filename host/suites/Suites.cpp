// The suites the host offers, by name and version.

#include <cstring>

#include "host/suites/Suites.h"

namespace kinova::host::suites {
namespace {

// The position of a row is the case number in table(), so a row inserted or moved here needs the
// same change there. For instance {kOfxMessageSuite, 2} is row 6, and case 6 returns messageV2().
const SuiteName names[] = {
    {kOfxPropertySuite, 1},
    {kOfxImageEffectSuite, 1},
    {kOfxParameterSuite, 1},
    {kOfxMemorySuite, 1},
    {kOfxMultiThreadSuite, 1},
    {kOfxMessageSuite, 1},
    {kOfxMessageSuite, 2},
    {kOfxProgressSuite, 1},
    {kOfxProgressSuite, 2},
    {kOfxTimeLineSuite, 1},
    {kOfxInteractSuite, 1},
    {kOfxDrawSuite, 1},
    {kOfxParametricParameterSuite, 1},
};

const void* table(int i)
{
    switch (i) {
    case 0: return property();
    case 1: return imageEffect();
    case 2: return parameter();
    case 3: return memory();
    case 4: return multiThread();
    case 5: return messageV1();
    case 6: return messageV2();
    case 7: return progressV1();
    case 8: return progressV2();
    case 9: return timeLine();
    case 10: return interact();
    case 11: return draw();
    case 12: return parametric();
    }
    // Reached when a row has no case: find() would then return nullptr for a suite that offered()
    // still lists.
    return nullptr;
}

}  // namespace

const void* find(const char* name, int version)
{
    if (!name) return nullptr;
    // Name and version must both match exactly; a request for a higher version does not fall back
    // to a lower one.
    for (int i = 0; i < static_cast<int>(sizeof names / sizeof names[0]); ++i)
        if (names[i].version == version && std::strcmp(names[i].name, name) == 0) return table(i);
    return nullptr;
}

// The array is static, so the caller must not free it; a null count is accepted.
const SuiteName* offered(int* count)
{
    if (count) *count = static_cast<int>(sizeof names / sizeof names[0]);
    return names;
}

}  // namespace kinova::host::suites
