// Feeds arbitrary bytes to the image decoding the textures and the sky use. The
// first byte picks the channel count and the row order; the rest is the file.
// Beyond the sanitizers' checks, a decoded image must hold exactly its pixels,
// within the size limit, and a failure must say why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "render/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int channels = 1 + data[0] % 4;
    const bool flip = (data[0] & 0x10) != 0;
    const orv::DecodedImage image = orv::decodeImage(data + 1, size - 1, channels, flip);
    if (!image) {
        if (image.error.empty()) std::abort();
        return 0;
    }
    if (image.width < 1 || image.height < 1 || image.width > orv::kMaxImageSide || image.height > orv::kMaxImageSide) {
        std::abort();
    }
    if (image.channels != channels) std::abort();
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) *
                                   static_cast<std::size_t>(channels)) {
        std::abort();
    }
    return 0;
}
