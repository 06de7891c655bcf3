#pragma once
// A resolved creative plan: the engine controls with the effective timing and short-clip flags.

#include <string>

#include "engine/Controls.h"

namespace kinova::creative {

struct Plan {
    kinova::Controls controls;      // the resolved engine controls
    double arrivalRequested = 0.0;  // arrival before short-clip fitting (s)
    double settleRequested = 0.0;   // settle before fitting (0 for the exit-only usage)
    double arrival = 0.0;           // effective arrival (s)
    double settle = 0.0;            // effective settle (s)
    double exit = 0.0;              // effective exit duration (s), 0 without an exit
    double delay = 0.0;             // effective delay (s)
    double margin = 0.0;            // effective margin (s)
    double clipDuration = 0.0;      // clip duration used (s)
    bool movementsAdapted = false;  // arrival, settle and exit were scaled to fit
    bool settleAdapted = false;     // the settle was shortened
    bool marginsAdapted = false;    // delay and margin were shortened
    bool exceedsClip = false;       // the kept durations exceed the clip
    bool minimumArrival = false;    // the requested total was shorter than arrival + one frame

    // The one-line timing summary shown on the panel (at most 319 characters).
    std::string summary() const;
};

}  // namespace kinova::creative
