#pragma once
// SIGINT and SIGTERM as a render farm sends them: the render stops at the next frame boundary, the
// frames already rendered are written and reported, and no temporary file is left behind. A second
// signal ends the program at once.

namespace kinova::host::cli {

// Installs the handlers; the program calls it once, before rendering.
void catchStopSignals();

// The signal that asked the render to stop, or 0.
int stopSignal();

// "SIGINT", "SIGTERM", or the signal's number.
const char* signalName(int signal);

}  // namespace kinova::host::cli
