#pragma once
// A small stereo room: parallel damped combs into series all-passes per
// channel, the right channel's delays a little longer than the left's so the
// tail spreads across the stereo field.
#include <array>
#include <vector>

namespace orv::sound {

class Reverb {
public:
    Reverb();
    // Adds the room's answer to `send` (mono) into left and right.
    void process(float send, float& left, float& right);

private:
    struct Comb {
        std::vector<float> line;
        std::size_t at = 0;
        float damped = 0.0f;
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t at = 0;
    };
    float channel(float input, std::array<Comb, 4>& combs, std::array<AllPass, 2>& allPasses);

    std::array<Comb, 4> leftCombs_, rightCombs_;
    std::array<AllPass, 2> leftAllPasses_, rightAllPasses_;
};

}  // namespace orv::sound
