// The Metal path of builds that carry none: the definition is weak, so the GPU folder's own
// RunKinovaMetal replaces it when it is linked in. A host that enables Metal rendering then gets a
// failed render, logged under the processor stage, rather than a frame it cannot see.

#include <stdexcept>

#include "render/MetalBridge.h"

__attribute__((weak)) void RunKinovaMetal(void*, int, int, const RenderSettings*, const float*, float*)
{
    throw std::runtime_error("Movara Metal path unavailable");
}
