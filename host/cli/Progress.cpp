/*
 * Counts finished frames and writes each to the stream, as a line of its own or, on a terminal,
 * over the previous line after a carriage return. The rate averages over the time since
 * construction, and the time left follows from it. finish() belongs after the last frame, because
 * the terminal line carries no newline.
 */
#include "host/cli/Progress.h"

#include <cmath>
#include <cstdio>

namespace kinova::host::cli {

Progress::Progress(std::ostream& out, bool terminal, int count) : out_(out), terminal_(terminal), count_(count) {}

std::string clockText(double seconds)
{
    // Rounds before splitting, so 59.6 reads 1:00; zero, negative and non-finite inputs read 0:00.
    const long s = std::isfinite(seconds) && seconds > 0 ? std::lround(seconds) : 0;
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

void Progress::frameDone(int frame, double milliseconds, const std::string& files)
{
    ++done_;
    char line[128];
    if (!terminal_) {
        std::snprintf(line, sizeof line, "frame %d (%d/%d) %.1f ms", frame, done_, count_, milliseconds);
        out_ << line << (files.empty() ? "" : " ->") << files << std::endl;
        return;
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    const double rate = elapsed > 0 ? done_ / elapsed : 0;
    // With 20 of 50 frames done in 10 s, the rate is 2 and the 30 left take 15 s.
    const double left = rate > 0 ? (count_ - done_) / rate : 0;
    std::snprintf(line, sizeof line, "frame %d/%d (%d)  %.2f frames/s  %s left", done_, count_, frame, rate,
                  clockText(left).c_str());
    const std::string text = line;
    // Spaces wipe what a longer previous line left behind.
    out_ << '\r' << text << std::string(shown_ > text.size() ? shown_ - text.size() : 0, ' ') << std::flush;
    shown_ = text.size();
}

void Progress::finish()
{
    if (terminal_ && shown_ > 0) out_ << '\n';
    shown_ = 0;
}

}  // namespace kinova::host::cli
