#pragma once
// The project's frame rate, size, pixel aspect and effect duration as last read from the host by any
// instance of this process. Hosts that render on extra copies of an instance may give those copies
// no effect-level properties; a host has one project open, so what the instance the user sees read
// is what its copies must lay their frames out with.

namespace kinova::plugin {

struct KnownProject {
    double frameRate = 0.0;  // 0 where none was read yet
    double width = 0.0;
    double height = 0.0;
    double pixelAspect = 0.0;
    double duration = 0.0;
};

// Records every usable (finite, positive) field of `read`; the others keep what they held.
void rememberProject(const KnownProject& read);
// The values recorded so far in this process.
KnownProject knownProject();

}  // namespace kinova::plugin
