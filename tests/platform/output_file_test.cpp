// An output under its temporary name until it is whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/output_file.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class OutputFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The random number keeps apart the folders of test programs running at once, and each
        // test starts with an empty one.
        folder = fs::temp_directory_path() / ("orvenna_output_" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(OutputFileTest, TheNameAskedForAppearsOnlyWhenCommitted) {
    const fs::path out = folder / "tree.glb";
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the next line runs.
    std::ofstream(out, std::ios::binary) << "the older file";
    {
        OutputFile file(out);
        EXPECT_EQ(file.temporaryPath(), folder / "tree.glb.part");
        std::ofstream(file.temporaryPath(), std::ios::binary) << "the new file";
        // The new bytes are already written here, so this shows that they stay out of the old file
        // until commit.
        EXPECT_EQ(contents(out), "the older file");
        std::string error;
        ASSERT_TRUE(file.commit(error)) << error;
    }
    EXPECT_EQ(contents(out), "the new file");
    EXPECT_FALSE(fs::exists(folder / "tree.glb.part"));
}

TEST_F(OutputFileTest, AnOutputNotCommittedLeavesNothing) {
    const fs::path out = folder / "tree.obj";
    {
        OutputFile file(out);
        std::ofstream(file.temporaryPath(), std::ios::binary) << "half a model";
    }  // stopped: an error, an interrupt, an exception on the way
    // An empty folder rules out both names, tree.obj and its temporary one.
    EXPECT_TRUE(fs::is_empty(folder));

    // Nothing creates the folder "missing", so commit has no file to put in place and must return
    // false with a cause.
    OutputFile intoNowhere(folder / "missing" / "tree.obj");
    std::string error;
    EXPECT_FALSE(intoNowhere.commit(error));
    EXPECT_NE(error, "");
}

}  // namespace
}  // namespace orv
