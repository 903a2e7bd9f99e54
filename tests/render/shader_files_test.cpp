/*
 * Pins down the two ways of reading shader text and how they differ. readFileContents keeps the
 * bytes after a byte order mark and throws on failure, while loadShaderSource also drops carriage
 * returns and answers a missing file with a message on stderr and an empty string.
 */
#include "render/shader_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include "support/source_paths.h"

namespace orv {
namespace {

const std::string kCrlf = orv::test::testDir("render") + "/fixtures/crlf_shader.vert";
const std::string kMissing = orv::test::testDir("render") + "/fixtures/no_such_shader.vert";

TEST(ShaderFiles, RawReadKeepsEveryByteAndTextReadDropsCarriageReturns) {
    EXPECT_EQ(readFileContents(kCrlf.c_str()), "#version 460 core\r\nvoid main() {\r\n}\r\n");

    testing::internal::CaptureStderr();
    EXPECT_EQ(loadShaderSource(kCrlf.c_str()), "#version 460 core\nvoid main() {\n}\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ShaderFiles, BothReadsSkipAByteOrderMark) {
    const std::string path = (std::filesystem::temp_directory_path() / "orvenna_bom_shader.vert").string();
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the reads below.
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF#version 460 core\n";
    EXPECT_EQ(readFileContents(path.c_str()), "#version 460 core\n");
    EXPECT_EQ(loadShaderSource(path.c_str()), "#version 460 core\n");
    std::filesystem::remove(path);
}

TEST(ShaderFiles, RawReadOfMissingFileThrowsTheSystemReasonWithThePath) {
    try {
        readFileContents(kMissing.c_str());
        FAIL() << "no exception";
    } catch (const std::system_error& e) {
        // Comparing with std::errc goes through the portable error condition, so the test does not
        // depend on the platform's own error number.
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
        EXPECT_NE(std::string(e.what()).find(kMissing), std::string::npos) << e.what();
    }
}

TEST(ShaderFiles, RawReadOfDirectoryFailsInsteadOfReadingGarbage) {
    // On Linux a directory can be opened for reading and fails only at the read, so checking the
    // open alone would not be enough.
    EXPECT_THROW(readFileContents(orv::test::testDir("render").c_str()), std::system_error);
}

TEST(ShaderFiles, TextReadOfMissingFileReportsAndGivesEmptyText) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadShaderSource(kMissing.c_str()), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to open shader file: " + kMissing + "\n");
}

}  // namespace
}  // namespace orv
