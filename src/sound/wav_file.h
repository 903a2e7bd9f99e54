#pragma once
// 16-bit stereo PCM WAV files at the soundtrack's rate.
#include <cstdint>
#include <span>
#include <string>

namespace orv::sound {

// Writes interleaved stereo samples; false with the reason in `error` when the
// file cannot be written whole.
bool writeWav(const std::string& path, std::span<const std::int16_t> interleaved, std::string& error);

}  // namespace orv::sound
