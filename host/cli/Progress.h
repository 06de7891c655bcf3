#pragma once
// What movara-render shows while it renders. On a terminal: one line, rewritten after every
// frame, with the frame count, the rate and the time left. Otherwise (a log, a pipe): one line
// per frame with its number, its render time and the files it goes to.

#include <chrono>
#include <ostream>
#include <string>

namespace kinova::host::cli {

class Progress {
public:
    Progress(std::ostream& out, bool terminal, int count);

    // A frame is done, in frame order: its number, its render time and the files (" a b").
    void frameDone(int frame, double milliseconds, const std::string& files);
    // Ends the updating line, so that what follows starts on a line of its own.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    std::ostream& out_;
    bool terminal_;
    int count_;
    int done_ = 0;
    std::size_t shown_ = 0;  // length of the line on the terminal
    Clock::time_point start_ = Clock::now();
};

// "0:07", "12:30" or "1:02:03" for a number of seconds.
std::string clockText(double seconds);

}  // namespace kinova::host::cli
