/*
 * Builds textures from small generated PNGs, a JPEG from the data directory and unusable files,
 * then reads level 0 back from GL to check orientation, channel conversion and the fallback texel.
 * Source rows are written top first but come back from v = 0, so expected bytes list the rows in
 * reverse. The constructor leaves its texture unit active and nothing bound there, so each
 * readback binds the texture again. Generated files share one directory that lasts for the whole
 * suite.
 */
#include "render/texture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/image_file.h"
#include "support/gl_test_environment.h"
#include "support/source_paths.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

class TextureTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir() = fs::temp_directory_path() / "orvenna_texture_gl_test";
        fs::create_directories(dir());
    }
    static void TearDownTestSuite() { fs::remove_all(dir()); }
    // Holds the suite's directory in a function-local static, reached by reference so that
    // SetUpTestSuite can assign it. It is an empty path until then, so png must not be called
    // earlier.
    static fs::path& dir() {
        static fs::path d;
        return d;
    }

    // Writes a PNG whose first row in `pixels` is the top of the image.
    static std::string png(const std::string& name, int w, int h, int channels, const Bytes& pixels) {
        const std::string path = (dir() / name).string();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used
        // in a function that returns a string. The last argument is the row stride, here without
        // padding.
        EXPECT_TRUE(stbi_write_png(path.c_str(), w, h, channels, pixels.data(), w * channels));
        return path;
    }

    // Level 0 as RGBA bytes, GL's first row (v = 0) first.
    static Bytes levelZero(const Texture& t, int* width = nullptr, int* height = nullptr) {
        // Binds on whichever unit is active and unbinds there at the end, so callers need not
        // select a unit first.
        glBindTexture(GL_TEXTURE_2D, t.texture.get());
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        Bytes out(static_cast<std::size_t>(w * h * 4));
        // Rows must be packed without gaps to fit the w * h * 4 buffer. With an alignment of 8, a
        // row 3 texels wide would grow from 12 to 16 bytes and overrun it.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        if (width) *width = w;
        if (height) *height = h;
        return out;
    }

    // The constructor leaves the unit it was given active, so unit 0 is selected again to keep one
    // test from affecting the next.
    void TearDown() override { glActiveTexture(GL_TEXTURE0); }
};

TEST_F(TextureTest, RgbaPngIsFlippedKeepsAlphaAndIsLeftReadyAndUnbound) {
    // Top row red, green; bottom row blue, half-transparent white.
    const std::string path = png("rgba.png", 2, 2, 4,
                                 {255, 0, 0, 255, 0, 255, 0, 255,  //
                                  0, 0, 255, 255, 255, 255, 255, 128});
    // Unit 3 is not the default, so finding it active below shows that the constructor selected
    // it.
    const Texture t(path.c_str(), GL_TEXTURE_2D, GL_TEXTURE3, GL_RGBA, GL_UNSIGNED_BYTE);

    GLint active = 0, bound = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(active, GL_TEXTURE3);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(t.target, static_cast<std::uint32_t>(GL_TEXTURE_2D));

    // The image's bottom row arrives first (v = 0).
    EXPECT_EQ(levelZero(t), (Bytes{0, 0, 255, 255, 255, 255, 255, 128,  //
                                   255, 0, 0, 255, 0, 255, 0, 255}));

    glBindTexture(GL_TEXTURE_2D, t.texture.get());
    GLint minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0, level1Width = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    // Level 1 of a 2x2 image is 1 texel wide; if no mipmaps had been generated, the query would
    // give 0.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1Width);  // mipmaps exist
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(wrapT, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(level1Width, 1);
}

TEST_F(TextureTest, FlipStaysOnForLaterDecodesOutsideTheConstructor) {
    const std::string path = png("rows.png", 1, 2, 1, {10, 20});
    // The flip setting outlives a single load. It is turned off here so that the flipped decode
    // below can only come from the constructor turning it on and leaving it on.
    setFlipVerticallyOnLoad(false);
    const Texture t(path.c_str(), GL_TEXTURE_2D, GL_TEXTURE0, GL_RED, GL_UNSIGNED_BYTE);
    const DecodedImage image = loadImageFile(path, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image.pixels[0], 20);  // bottom row first
}

TEST_F(TextureTest, JpegSamplesWithOpaqueAlpha) {
    const Texture t((orv::test::dataDir() + "/textures/8k_mars_smaller.jpg").c_str(), GL_TEXTURE_2D,
                    GL_TEXTURE0, GL_RGB, GL_UNSIGNED_BYTE);
    int w = 0, h = 0;
    const Bytes texels = levelZero(t, &w, &h);
    EXPECT_EQ(w % 4, 0);
    EXPECT_EQ(w, 2 * h);
    // Starts at 3 and steps by 4 to visit the alpha bytes alone. The RGB format stores no alpha,
    // and GL reads a missing one back as 255.
    for (std::size_t i = 3; i < texels.size(); i += 4) ASSERT_EQ(texels[i], 255);
}

// Files whose channel count differs from the format, and RGB rows that are not a
// multiple of 4 bytes long: GL must get exactly the decoded rows.
TEST_F(TextureTest, UploadMatchesTheFormatWhateverTheFileHolds) {
    struct Case {
        const char* name;
        int width, channels;
        Bytes file;     // top row first
        GLenum format;
        Bytes expected;  // RGBA, bottom row first
    };
    // In the first case an RGB row is 9 bytes. GL's default alignment of 4 would step 12 bytes
    // between rows, and the 2 set below would step 10, so either would shift the second row. The
    // other cases convert channels: grey 80 becomes 80, 80, 80, and an alpha of 4 or 8 is dropped
    // and reads back as 255.
    const Case cases[] = {
        {"odd_width_rgb.png", 3, 3,
         {1, 2, 3, 4, 5, 6, 7, 8, 9,  //
          11, 12, 13, 14, 15, 16, 17, 18, 19},
         GL_RGB,
         {11, 12, 13, 255, 14, 15, 16, 255, 17, 18, 19, 255,  //
          1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255}},
        {"grey_as_rgb.png", 1, 1, {40, 80}, GL_RGB, {80, 80, 80, 255, 40, 40, 40, 255}},
        {"rgba_as_rgb.png", 1, 4, {1, 2, 3, 4, 5, 6, 7, 8}, GL_RGB, {5, 6, 7, 255, 1, 2, 3, 255}},
        {"rgb_as_rgba.png", 1, 3, {1, 2, 3, 5, 6, 7}, GL_RGBA, {5, 6, 7, 255, 1, 2, 3, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = png(c.name, c.width, 2, c.channels, c.file);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);  // an unusual setting, to see it restored
        const Texture t(path.c_str(), GL_TEXTURE_2D, GL_TEXTURE0, c.format, GL_UNSIGNED_BYTE);
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        // Back to GL's default before any check can fail, so that later uploads do not inherit the
        // 2.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        EXPECT_EQ(alignment, 2);
        EXPECT_EQ(levelZero(t), c.expected);
    }
}

TEST_F(TextureTest, UnreadableFileGivesOneMagentaTexelAndSaysWhy) {
    const std::string garbage = (dir() / "garbage.png").string();
    std::ofstream(garbage) << "not an image";
    const std::string empty = (dir() / "empty.jpg").string();
    // Opening and at once closing the stream leaves a file of zero bytes. The braces matter: with
    // parentheses this would be parsed as the declaration of a variable named empty.
    std::ofstream{empty};
    const std::string tooWide = png("too_wide.png", 9000, 1, 1, Bytes(9000, 7));  // beyond the decoder's limit
    const std::string missing = (dir() / "missing.png").string();
    // A few bytes claiming a chunk of 2 GiB: refused before anything is allocated for it.
    const std::string hugeChunk = (dir() / "huge_chunk.png").string();
    // The string holds 19 bytes in all, far fewer than the chunk length it states, so the length
    // can be refused by comparing it with the file size.
    std::ofstream(hugeChunk, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\x7f\xff\xff\xf0tEXtabc", 19);
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {{missing, "not found or not readable"},
                          {garbage, "not a PNG or JPEG image"},
                          {empty, "empty file"},
                          {tooWide, "too large (9000x1; at most 8192 a side)"},
                          {hugeChunk, "not a PNG: a chunk runs past the end of the file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // Construction does not throw for any of these files. The texture stays usable, and the
        // whole of stderr must be the single line with the path and reason.
        const Texture t(c.path.c_str(), GL_TEXTURE_2D, GL_TEXTURE1, GL_RGB, GL_UNSIGNED_BYTE);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not load texture: " + c.path + " (" + c.reason + ")\n");
        int w = 0, h = 0;
        EXPECT_EQ(levelZero(t, &w, &h), (Bytes{255, 0, 255, 255}));
        EXPECT_EQ(w, 1);
        EXPECT_EQ(h, 1);
    }
}

TEST_F(TextureTest, DestructorDeletesTheTexture) {
    GLuint name = 0;
    {
        // The fallback texel gives a real texture object, so no image file is needed here.
        // glIsTexture is true only once a name has been bound, which the constructor has done by
        // now.
        const Texture t("missing.png", GL_TEXTURE_2D, GL_TEXTURE0, GL_RGBA, GL_UNSIGNED_BYTE);
        name = t.texture.get();
        EXPECT_TRUE(glIsTexture(name));
    }
    EXPECT_FALSE(glIsTexture(name));
}

}  // namespace
}  // namespace orv
