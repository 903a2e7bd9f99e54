#pragma once
// Progress of long work on standard error: on a terminal a bar redrawn in
// place with frames done, frames per second and time left; in a pipe or a log,
// one line at every tenth of the work.
#include <chrono>
#include <cstddef>
#include <ostream>

class Progress {
public:
    Progress(int total, bool terminal, std::ostream& out);
    void update(int done);
    // Ends the bar's line.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    void draw(int done, double seconds);

    int total_;
    bool terminal_;
    std::ostream& out_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastDraw_{};
    int lastTenth_ = 0;
    bool drawn_ = false;
    size_t lastLength_ = 0;  // of the bar's line last drawn
};
