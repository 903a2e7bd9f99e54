/*
 * Decodes PNG and JPEG images from a file or memory into tightly packed 8-bit texels with the
 * channel count the caller asks for. loadImageFile() reads the bytes and hands them to
 * decodeImage(), which picks the decoder by the leading bytes, not the file's extension, and then
 * converts the channels. The decoders check the stated size before they allocate pixels. Expected
 * failures travel as a DecodedImage with its error text set, which callers test before using the
 * pixels.
 */
#include "render/image_file.h"

#include <png.h>
#include <turbojpeg.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/utf8_system.h"

namespace orv {

namespace {

// Process-wide, and read only by loadImageFile(); decodeImage() takes its flip as an argument and
// ignores this setting.
bool flipOnLoad = false;

// Files past this size are no texture of ours: read no further.
constexpr std::uintmax_t kMaxImageFileBytes = 256u << 20;

DecodedImage failure(std::string reason) {
    DecodedImage image;
    image.error = std::move(reason);
    return image;
}

// The long long parameters hold PNG's unsigned 32-bit sides as well as JPEG's int ones, so a huge
// width cannot turn negative and pass.
bool sideTooLarge(long long width, long long height) { return width > kMaxImageSide || height > kMaxImageSide; }

std::string tooLarge(long long width, long long height) {
    return "too large (" + std::to_string(width) + "x" + std::to_string(height) + "; at most " +
           std::to_string(kMaxImageSide) + " a side)";
}

// Luminance of an RGB texel with the usual integer weights (77 + 150 + 29 = 256).
std::uint8_t luminance(const std::uint8_t* rgb) {
    // The weights add up to 256, so the result fits a byte: white gives 255 * 256 >> 8 = 255, pure
    // red 255 * 77 >> 8 = 76.
    return static_cast<std::uint8_t>((rgb[0] * 77 + rgb[1] * 150 + rgb[2] * 29) >> 8);
}

// Converts tightly packed texels from `from` to `to` channels (both 1..4).
std::vector<std::uint8_t> convertChannels(const std::vector<std::uint8_t>& in, int from, int to, std::size_t texels) {
    if (from == to) return in;
    std::vector<std::uint8_t> out(texels * static_cast<std::size_t>(to));
    for (std::size_t i = 0; i < texels; ++i) {
        const std::uint8_t* s = &in[i * static_cast<std::size_t>(from)];
        std::uint8_t* d = &out[i * static_cast<std::size_t>(to)];
        const bool colour = from >= 3;
        const std::uint8_t grey = colour ? luminance(s) : s[0];
        // Two channels are grey and alpha, four are RGB and alpha; other layouts count as opaque.
        // When the target has no alpha it is dropped, not blended into the colour.
        const std::uint8_t alpha = from == 2 ? s[1] : from == 4 ? s[3] : 255;
        switch (to) {
            case 1: d[0] = grey; break;
            case 2: d[0] = grey; d[1] = alpha; break;
            case 3:
            case 4:
                // A grey source is repeated in all three colours: the texel (90, 40) becomes (90,
                // 90, 90, 40) with four channels.
                d[0] = colour ? s[0] : grey;
                d[1] = colour ? s[1] : grey;
                d[2] = colour ? s[2] : grey;
                if (to == 4) d[3] = alpha;
                break;
            default: break;
        }
    }
    return out;
}

// The file's chunks, each within the file. The PNG library allocates a chunk's
// stated length before reading it: a few bytes claiming a chunk of gigabytes
// would cost that much memory before the read finds the file too short.
bool chunksFitInFile(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kSignature = 8;
    constexpr std::size_t kChunkOverhead = 12;  // length, type and checksum
    // The subtraction is unsigned, so size must be at least 8; decodeImage() has matched the whole
    // signature by then. The check below keeps at from passing size.
    for (std::size_t at = kSignature; size - at >= 8;) {
        const std::uint32_t length = (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
                                     (std::uint32_t{data[at + 2]} << 8) | std::uint32_t{data[at + 3]};
        // Comparing with what is left, instead of adding to at, cannot overflow. With 40 bytes in
        // the file and at = 8, 32 are left and a chunk may hold at most 20.
        if (size - at < kChunkOverhead || length > size - at - kChunkOverhead) return false;
        // Bytes after the end chunk are not examined. A file that stops without one also passes
        // here and is left to the PNG library.
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) break;
        at += kChunkOverhead + length;
    }
    return true;
}

DecodedImage decodePng(const std::uint8_t* data, std::size_t size, bool flip) {
    if (!chunksFitInFile(data, size)) return failure("not a PNG: a chunk runs past the end of the file");
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) return failure(std::string("not a PNG: ") + png.message);
    // Whatever the file stores (palette, 16 bits, ...), read it as 8-bit grey or
    // RGB, with alpha when it has any.
    const bool colour = (png.format & PNG_FORMAT_FLAG_COLOR) != 0;
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Set before the size macros below, which compute channels, stride and buffer size from this
    // format.
    png.format = colour ? (alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB) : (alpha ? PNG_FORMAT_GA : PNG_FORMAT_GRAY);
    if (sideTooLarge(png.width, png.height)) {
        // The read has begun but will not be finished, so the library's state has to be released
        // by hand.
        png_image_free(&png);
        return failure(tooLarge(png.width, png.height));
    }
    DecodedImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // Counts the channels delivered, not those stored: an opaque palette image gives 3.
    image.fileChannels = static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(png.format));
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    const auto rowBytes = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(png));
    // A negative stride stores the rows bottom first.
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), flip ? -rowBytes : rowBytes, nullptr)) {
        const std::string reason = std::string("PNG decode error: ") + png.message;
        png_image_free(&png);
        return failure(reason);
    }
    return image;
}

DecodedImage decodeJpeg(const std::uint8_t* data, std::size_t size, bool flip) {
    // tjDestroy is the deleter, so every return below releases the decoder, and the error text is
    // copied out before that.
    const std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
    if (!decoder) return failure("JPEG decoder could not start");
    const auto bytes = static_cast<unsigned long>(size);
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(decoder.get(), data, bytes, &width, &height, &subsampling, &colourspace) != 0) {
        return failure(std::string("not a JPEG: ") + tjGetErrorStr2(decoder.get()));
    }
    if (width <= 0 || height <= 0) return failure("JPEG without pixels");
    if (sideTooLarge(width, height)) return failure(tooLarge(width, height));
    const bool grey = colourspace == TJCS_GRAY;
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.fileChannels = grey ? 1 : 3;
    // Each factor is widened before multiplying, so the product is not computed in int.
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                        static_cast<std::size_t>(image.fileChannels));
    // Stopping on warnings makes damaged data, such as a file cut short, an error instead of a
    // partly filled picture.
    const int flags = TJFLAG_ACCURATEDCT | TJFLAG_STOPONWARNING | (flip ? TJFLAG_BOTTOMUP : 0);
    // The 0 after width is the row pitch and means rows without padding, which convertChannels()
    // relies on.
    if (tjDecompress2(decoder.get(), data, bytes, image.pixels.data(), width, 0, height, grey ? TJPF_GRAY : TJPF_RGB,
                      flags) != 0) {
        return failure(std::string("JPEG decode error: ") + tjGetErrorStr2(decoder.get()));
    }
    return image;
}

}  // namespace

void setFlipVerticallyOnLoad(bool flip) { flipOnLoad = flip; }
bool flipVerticallyOnLoad() { return flipOnLoad; }

DecodedImage decodeImage(const std::uint8_t* data, std::size_t size, int channels, bool flip) {
    if (channels < 1 || channels > 4) return failure("cannot decode to " + std::to_string(channels) + " channels");
    if (size == 0) return failure("empty file");
    static constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    DecodedImage image;
    // The size is tested first, so a file shorter than the signature is not read past its end.
    if (size >= kPngSignature.size() && std::memcmp(data, kPngSignature.data(), kPngSignature.size()) == 0) {
        image = decodePng(data, size, flip);
    } else if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        image = decodeJpeg(data, size, flip);
    } else {
        return failure("not a PNG or JPEG image");
    }
    if (!image) return image;
    // fileChannels keeps the count the decoder delivered, while channels records the one the
    // pixels now have.
    image.pixels = convertChannels(image.pixels, image.fileChannels, channels,
                                   static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    image.channels = channels;
    return image;
}

DecodedImage loadImageFile(const std::string& path, int channels) {
    std::ifstream in(pathFromUtf8(path), std::ios::binary);
    if (!in.is_open()) return failure("not found or not readable");
    std::vector<std::uint8_t> bytes;
    char chunk[65536];
    // The last, short read sets the stream's fail state but still delivers bytes, hence the
    // gcount() test: a file of 70000 bytes comes as 65536 and then 4464.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        // Checked after every chunk, so memory use stops at most one chunk past the limit whatever
        // the file's length.
        if (bytes.size() > kMaxImageFileBytes) return failure("too large (over 256 MiB)");
    }
    // Tells a read error from the ordinary end of the file. An empty file passes and gets its
    // message from decodeImage().
    if (in.bad()) return failure("not readable");
    return decodeImage(bytes.data(), bytes.size(), channels, flipOnLoad);
}

}  // namespace orv
