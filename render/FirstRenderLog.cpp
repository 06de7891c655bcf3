/*
 * Formats an instance's first-render line in a stack buffer and appends it to the log.
 */
#include "render/FirstRenderLog.h"

#include <cstdio>

#include "render/DiagnosticLog.h"

namespace kinova::render {

void formatFirstRenderLine(char (&out)[kFirstRenderLineMax + 1], bool metal, int width, int height)
{
    std::snprintf(out, sizeof out, "V3 3.2.5 render: Metal=%d size=%dx%d", metal ? 1 : 0, width, height);
}

bool logFirstRender(std::atomic<bool>& logged, const char* path, bool metal, int width, int height)
{
    // The flag is spent before the write, so a line the log drops is not tried again.
    if (logged.exchange(true)) return false;
    char line[kFirstRenderLineMax + 1];
    formatFirstRenderLine(line, metal, width, height);
    appendLogLine(path, line);
    return true;
}

}  // namespace kinova::render
