/*
 * Checks how enterDataFolder() picks the folder to work in: the current one if it holds a
 * config.txt, else the program's, else it stays and reports that none was found. Since the choice
 * changes the working folder of the whole process, the fixture gives each test its own pair of
 * folders, enters one and restores the original afterwards.
 */
#include "config/data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/utf8_system.h"

namespace {

namespace fs = std::filesystem;
using orv::DataFolder;

// A working folder and a program folder, each with or without config.txt;
// the test's own working folder comes back afterwards.
class DataFolderChoice : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() /
                    ("orvenna_data_folder_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path working = root / "working";
    fs::path program = root / "program";
    // Read while the fixture is built, before SetUp() moves into the test's folder.
    fs::path before = fs::current_path();
    std::ostringstream out;

    void SetUp() override {
        fs::create_directories(working);
        fs::create_directories(program);
        fs::current_path(working);
    }
    void TearDown() override {
        // Leaving comes first: Windows does not remove a folder that is a process's working
        // folder.
        fs::current_path(before);
        fs::remove_all(root);
    }
    static void giveConfig(const fs::path& folder) { std::ofstream(folder / "config.txt") << "width=800\n"; }
    // Asks the file system whether both name the same folder, so a link in the temporary path does
    // not matter.
    static bool same(const fs::path& a, const fs::path& b) { return fs::equivalent(a, b); }
};

TEST_F(DataFolderChoice, AConfigInTheWorkingFolderChangesNothingAndSaysNothing) {
    giveConfig(working);
    // Both folders qualify here, which shows that the working folder has precedence.
    giveConfig(program);
    EXPECT_EQ(orv::enterDataFolder(program, out), DataFolder::Working);
    EXPECT_TRUE(same(fs::current_path(), working));
    EXPECT_EQ(out.str(), "");
}

TEST_F(DataFolderChoice, AConfigBesideTheProgramMakesItsFolderTheWorkingOneInOneLine) {
    giveConfig(program);
    EXPECT_EQ(orv::enterDataFolder(program, out), DataFolder::Program);
    EXPECT_TRUE(same(fs::current_path(), program));
    EXPECT_EQ(out.str(), "No config.txt in " + orv::utf8FromPath(working) + ": working in the program's folder, " +
                             orv::utf8FromPath(program) + "\n");
}

TEST_F(DataFolderChoice, NeitherLeavesTheWorkingFolderAndSaysWhereToStart) {
    // The empty path stands for a program folder that is not known; the message must then leave
    // that folder out.
    for (const fs::path& knownProgram : {program, fs::path()}) {
        out.str("");
        EXPECT_EQ(orv::enterDataFolder(knownProgram, out), DataFolder::Missing);
        EXPECT_TRUE(same(fs::current_path(), working));
        const std::string line = out.str();
        // rfind() from position 0 can only match at the very start, so this tests the prefix.
        EXPECT_EQ(line.rfind("No config.txt in ", 0), 0u) << line;
        EXPECT_NE(line.find("start it in the folder that holds config.txt"), std::string::npos) << line;
        EXPECT_EQ(line.find(" nor beside the program in ") != std::string::npos, !knownProgram.empty()) << line;
        EXPECT_EQ(line.back(), '\n');
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    }
}

// A folder named config.txt is no configuration.
TEST_F(DataFolderChoice, AFolderNamedConfigTxtDoesNotCount) {
    fs::create_directories(working / "config.txt");
    giveConfig(program);
    EXPECT_EQ(orv::enterDataFolder(program, out), DataFolder::Program);
}

}  // namespace
