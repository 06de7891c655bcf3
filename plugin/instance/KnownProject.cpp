#include "plugin/instance/KnownProject.h"

#include <cmath>
#include <mutex>

namespace kinova::plugin {

namespace {

std::mutex gMutex;
KnownProject gKnown;

void keep(double& field, double value)
{
    if (std::isfinite(value) && value > 0.0) field = value;
}

}  // namespace

void rememberProject(const KnownProject& read)
{
    const std::lock_guard<std::mutex> lock(gMutex);
    keep(gKnown.frameRate, read.frameRate);
    // The size goes as a pair: half of one project with half of another is no project at all.
    if (std::isfinite(read.width) && read.width > 0.0 && std::isfinite(read.height) && read.height > 0.0) {
        gKnown.width = read.width;
        gKnown.height = read.height;
    }
    keep(gKnown.pixelAspect, read.pixelAspect);
    keep(gKnown.duration, read.duration);
}

KnownProject knownProject()
{
    const std::lock_guard<std::mutex> lock(gMutex);
    return gKnown;
}

}  // namespace kinova::plugin
