/*
 * Builds the header and the samples as little-endian bytes in memory, then writes both to a
 * truncated file and reports failure through the return value and error.
 */
#include "sound/wav_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/utf8_system.h"
#include "sound/dsp.h"

namespace orv::sound {

namespace {

// WAV is little-endian whatever the machine.
void put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}
void put16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xffu));
    out.push_back(static_cast<char>(value >> 8));
}

}  // namespace

bool writeWav(const std::string& path, std::span<const std::int16_t> interleaved, std::string& error) {
    constexpr std::uint32_t kChannels = 2;
    constexpr std::uint32_t kBytesPerSample = 2;
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(interleaved.size()) * kBytesPerSample;
    // The RIFF size field has 32 bits and counts the 36 header bytes that follow it as well as the
    // data, so the sum has to fit.
    if (dataBytes > std::numeric_limits<std::uint32_t>::max() - 36u) {
        error = "too long for a WAV file";
        return false;
    }
    std::string header;
    header.append("RIFF");
    put32(header, static_cast<std::uint32_t>(36u + dataBytes));
    header.append("WAVEfmt ");
    // Size of the format fields that follow, up to the data tag.
    put32(header, 16);
    put16(header, 1);  // PCM
    put16(header, kChannels);
    put32(header, kSampleRate);
    // Bytes per second, followed by bytes per stereo frame (4) and bits per sample.
    put32(header, kSampleRate * kChannels * kBytesPerSample);
    put16(header, kChannels * kBytesPerSample);
    put16(header, 16);
    header.append("data");
    put32(header, static_cast<std::uint32_t>(dataBytes));

    std::string body;
    body.reserve(static_cast<std::size_t>(dataBytes));
    // The cast keeps the bit pattern: -1 is written as ff ff.
    for (const std::int16_t sample : interleaved) put16(body, static_cast<std::uint16_t>(sample));

    std::ofstream file(pathFromUtf8(path), std::ios::binary | std::ios::trunc);
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    file.write(header.data(), static_cast<std::streamsize>(header.size()));
    file.write(body.data(), static_cast<std::streamsize>(body.size()));
    // Closing flushes the buffer, so the check comes afterwards to catch a failure in the last
    // bytes.
    file.close();
    if (!file) {
        error = "write failed";
        return false;
    }
    return true;
}

}  // namespace orv::sound
