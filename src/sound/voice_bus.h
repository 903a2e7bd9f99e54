#pragma once
// The block every voice adds itself into: a stereo dry mix and a mono send to
// the room. Blocks are short so that automation can step once per block.
#include <array>

namespace orv::sound {

inline constexpr int kBlock = 64;

struct VoiceBus {
    std::array<float, kBlock> left{};
    std::array<float, kBlock> right{};
    std::array<float, kBlock> send{};

    void clear() {
        left.fill(0.0f);
        right.fill(0.0f);
        send.fill(0.0f);
    }
};

}  // namespace orv::sound
