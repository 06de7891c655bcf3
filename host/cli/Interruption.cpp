#include "host/cli/Interruption.h"

#include <signal.h>

#include <atomic>

namespace kinova::host::cli {

namespace {

std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void onStop(int signal) { received.store(signal); }

}  // namespace

void catchStopSignals()
{
#if defined(_WIN32)
    // Windows delivers Ctrl+C as SIGINT to a plain handler, which stays installed until it runs.
    signal(SIGINT, onStop);
    signal(SIGTERM, onStop);
#else
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    // Once: the second signal takes its default action and ends the program.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

int stopSignal() { return received.load(); }

const char* signalName(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "a signal";
    }
}

}  // namespace kinova::host::cli
