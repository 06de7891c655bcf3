#pragma once
// The damped spring that makes the block rebound and settle around END.

namespace kinova {

struct SpringParameters {
    double omega;   // natural frequency (1/s)
    double delta;   // decay rate (1/s)
    double omegaD;  // damped frequency (1/s)
};

// Turns the arrival speed (progress per second) and the travel distance into a damped
// oscillation; window is the settle duration the swing must fit in.
SpringParameters springDynamics(int kind, int style, double peakTime, double window, double speed, double distance,
                                double rebound, bool fixed);

// The entrance progress at t (seconds from the start of the entrance): the approach up to the
// arrival T, then the spring, brought to rest exactly at T + settle.
double characterProgress(int kind, int curve, int style, bool fixed, double t, double arrival, double peakTime,
                         double settle, double weight, double distance, double blend, double rebound);

}  // namespace kinova
