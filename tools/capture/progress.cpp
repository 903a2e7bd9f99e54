/*
 * Shows how far a counted job has come. update decides whether a call deserves output, by time on
 * a terminal and by tenths elsewhere, and draw works out the figures and writes them; finish
 * follows the last update.
 */
#include "progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Rounds to whole seconds and has no hours: 75.4 gives 1:15 and 3725 gives 62:05.
std::string clockTime(double seconds) {
    const auto whole = static_cast<long long>(std::max(0.0, std::round(seconds)));
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

}  // namespace

// The total is a divisor below, so it is at least 1.
Progress::Progress(int total, bool terminal, std::ostream& out)
    : total_(std::max(total, 1)), terminal_(terminal), out_(out) {}

void Progress::update(int done) {
    const auto now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - start_).count();
    if (terminal_) {
        // A few redraws a second are enough to watch, and cost nothing.
        if (done < total_ && drawn_ && now - lastDraw_ < std::chrono::milliseconds(200)) return;
        lastDraw_ = now;
        drawn_ = true;
        draw(done, seconds);
        return;
    }
    const int tenth = static_cast<int>(static_cast<long long>(done) * 10 / total_);
    // lastTenth_ starts at 0, so the first line comes at 10%; a jump over several tenths prints
    // one line.
    if (tenth <= lastTenth_) return;
    lastTenth_ = tenth;
    draw(done, seconds);
}

void Progress::draw(int done, double seconds) {
    const double rate = seconds > 0.0 ? done / seconds : 0.0;
    // Assumes the average rate so far: 100 of 300 frames in 5 s is 20 fps, which leaves 10 s.
    const double left = rate > 0.0 ? (total_ - done) / rate : 0.0;
    const int percent = static_cast<int>(static_cast<long long>(done) * 100 / total_);
    char figures[96];
    std::snprintf(figures, sizeof figures, "%d/%d frames  %.1f fps  %s left", done, total_, rate,
                  clockTime(left).c_str());
    if (terminal_) {
        constexpr int kWidth = 30;
        const int filled = static_cast<int>(static_cast<long long>(done) * kWidth / total_);
        std::string line(1, '[');
        // done must stay within 0 to total_, or a negative count would turn into a huge size_t.
        line.append(static_cast<size_t>(filled), '#').append(static_cast<size_t>(kWidth - filled), '.');
        line.append("] ").append(std::to_string(percent)).append("%  ").append(figures);
        // Blanks over what a longer line before left (escape codes are not
        // understood by every console).
        const size_t length = line.size();
        if (length < lastLength_) line.append(lastLength_ - length, ' ');
        lastLength_ = length;
        out_ << '\r' << line << std::flush;
    } else {
        out_ << percent << "%  " << figures << '\n' << std::flush;
    }
}

void Progress::finish() {
    if (terminal_ && drawn_) out_ << '\n' << std::flush;
}
