#pragma once
// Decoding of the PNG and JPEG files the textures and the sky are made from, into
// 8-bit pixels on the CPU. The decoders are the system's PNG and JPEG libraries,
// which check every length and index in the file; what a file cannot give is an
// empty image with the reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// The largest side decoded: bounds what a corrupt or hostile header can make the
// decoder allocate (8192² RGBA = 256 MiB).
inline constexpr int kMaxImageSide = 8192;

struct DecodedImage {
    int width = 0;
    int height = 0;
    int channels = 0;      // of pixels: the count asked for
    int fileChannels = 0;  // what the file holds: 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
    std::vector<std::uint8_t> pixels;  // rows tightly packed, first row first
    std::string error;                 // why there are no pixels

    explicit operator bool() const { return !pixels.empty(); }
};

// The process-wide switch that makes decoding deliver the bottom row first, as GL
// expects texture rows. Off until set; the first texture sets it.
void setFlipVerticallyOnLoad(bool flip);
bool flipVerticallyOnLoad();

// Decodes the file at path (PNG or JPEG, told by its bytes, not its name) into
// `channels` channels (1 to 4), converting from what the file holds the usual
// way: grey repeated into RGB, RGB to grey by luminance, alpha 255 where the file
// has none. Rows come bottom first while the switch above is on.
DecodedImage loadImageFile(const std::string& path, int channels);

// The same for bytes in memory.
DecodedImage decodeImage(const std::uint8_t* data, std::size_t size, int channels, bool flip);

}  // namespace orv
