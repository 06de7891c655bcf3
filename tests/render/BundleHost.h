#pragma once
// A quiet test host with a small project at 24 fps, and the card picture it feeds, for tests that
// render the built bundle.

#include <memory>

#include "host/Host.h"
#include "host/ImageBuffer.h"

namespace kinova::render::test {

// frames long, width x height, on a host with the given options made quiet.
inline std::unique_ptr<host::Host> bundleHost(host::HostOptions options, int width, int height, double frames = 72)
{
    options.echoMessages = false;
    auto host = std::make_unique<host::Host>(options);
    host::Project project;
    project.width = project.extentX = width;
    project.height = project.extentY = height;
    project.frameRate = 24;
    project.duration = frames;
    project.lastFrame = frames - 1;
    host->setProject(project);
    host->setTimeBounds(0, frames - 1);
    return host;
}

// The same with default options; threads 0 gives the multi-thread suite one thread per CPU.
inline std::unique_ptr<host::Host> bundleHost(int width, int height, double frames = 72, unsigned threads = 0)
{
    host::HostOptions options;
    options.threads = threads;
    return bundleHost(options, width, height, frames);
}

// A card in the middle fifths of the frame whose red and green name the pixel, on transparency: the
// glow selects it, the shockwave and the radial pass have edges to move.
inline host::ImageBuffer sourceCard(OfxRectI bounds)
{
    host::ImageBuffer img(bounds);
    const int w = bounds.x2 - bounds.x1, h = bounds.y2 - bounds.y1;
    for (int y = bounds.y1; y < bounds.y2; ++y)
        for (int x = bounds.x1; x < bounds.x2; ++x) {
            const int i = x - bounds.x1, j = y - bounds.y1;
            const bool inside = i > w / 5 && i < 4 * w / 5 && j > h / 5 && j < 4 * h / 5;
            float* p = img.at(x, y);
            p[0] = inside ? 1.0f + i * 0.01f : 0.0f;
            p[1] = inside ? 0.5f + j * 0.01f : 0.0f;
            p[2] = inside ? 0.25f : 0.0f;
            p[3] = inside ? 1.0f : 0.0f;
        }
    return img;
}

}  // namespace kinova::render::test
