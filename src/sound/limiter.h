#pragma once
// The master's brick wall: looks a little ahead so that the gain is already
// down when a peak arrives, then lets go slowly. Its output never exceeds the
// ceiling, and its gain moves smoothly enough not to be heard as distortion.
#include <array>
#include <cstddef>

namespace orv::sound {

class Limiter {
public:
    static constexpr std::size_t kLookahead = 96;  // 2 ms at 48 kHz: the delay it adds

    explicit Limiter(float ceiling);
    // Takes one stereo sample in, gives the one kLookahead samples older out.
    void process(float& left, float& right);

private:
    float ceiling_;
    float gain_ = 1.0f;
    float release_;
    // The needed gains of the window ahead, and their running minimum as a
    // monotonic queue of positions.
    std::array<float, kLookahead> needed_{};
    std::array<std::size_t, kLookahead + 1> minQueue_{};
    std::size_t queueHead_ = 0, queueSize_ = 0;
    // The minima's box average over the same window: it reaches each peak's
    // gain by the time the peak comes out, and ramps there smoothly.
    std::array<float, kLookahead> minima_{};
    double minimaSum_ = static_cast<double>(kLookahead);
    std::array<float, kLookahead> delayedLeft_{}, delayedRight_{};
    std::size_t count_ = 0;
};

}  // namespace orv::sound
