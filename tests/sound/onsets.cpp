#include "onsets.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv::sound::test {

std::vector<double> findOnsets(const std::vector<float>& interleaved, float floorRatio) {
    constexpr std::size_t kHop = 48;          // 1 ms
    constexpr std::size_t kBefore = 20;       // hops of context before
    constexpr std::size_t kAfter = 3;         // hops the onset's energy is summed over: a crack lasts, a crackle does not
    constexpr double kJump = 5.0;             // how far above the context an onset rises
    constexpr std::size_t kRefractory = 25;   // hops: one onset per burst
    const std::size_t frames = interleaved.size() / 2;
    std::vector<double> energy(frames / kHop, 0.0);
    // The band of a burst's crack, 5 to 12 kHz, steep below: under it the
    // booms' long bodies and the whistles (whose beats would look like
    // onsets), above it the crackles' snaps.
    struct Band {
        double low = 0.0;
        double highs[3] = {0.0, 0.0, 0.0};
        double operator()(double x) {
            for (double& state : highs) {  // three poles at 5 kHz: 18 dB an octave below
                state += 0.4797 * (x - state);
                x -= state;
            }
            low += 0.7920 * (x - low);  // one pole at 12 kHz
            return low;
        }
    } leftBand, rightBand;
    for (std::size_t i = 0; i < energy.size() * kHop; ++i) {
        const double left = leftBand(interleaved[2 * i]);
        const double right = rightBand(interleaved[2 * i + 1]);
        energy[i / kHop] += left * left + right * right;
    }
    const auto sum = [&](std::size_t from, std::size_t count) {
        double total = 0.0;
        for (std::size_t k = from; k < from + count && k < energy.size(); ++k) total += energy[k];
        return total;
    };
    double loudest = 0.0;
    for (std::size_t h = 0; h < energy.size(); ++h) loudest = std::max(loudest, sum(h, kAfter));
    std::vector<double> onsets;
    std::size_t quietUntil = 0;
    for (std::size_t h = kBefore; h < energy.size(); ++h) {
        if (h < quietUntil) continue;
        const double before = sum(h - kBefore, kBefore) / kBefore;
        const double after = sum(h, kAfter) / kAfter;
        if (after > kJump * before && after * kAfter > floorRatio * loudest) {
            // The onset is the first hop of the window that carries a good part of its energy.
            std::size_t at = h;
                    while (at + 1 < h + kAfter && at + 1 < energy.size() && energy[at] < 0.25 * after * kAfter) ++at;
            onsets.push_back(static_cast<double>(at * kHop) / 48000.0);
            quietUntil = at + kRefractory;
        }
    }
    return onsets;
}

double farthestFrom(const std::vector<double>& found, const std::vector<double>& expected) {
    if (found.empty() || expected.empty()) return std::numeric_limits<double>::infinity();
    double farthest = 0.0;
    for (const double f : found) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const double e : expected) nearest = std::min(nearest, std::fabs(f - e));
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

}  // namespace orv::sound::test
