// The platform layer: on Linux natively, and its Windows side in the Windows
// build (run under wine by the test command).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/random15.h"
#include "platform/text_file.h"
#include "platform/utf8_system.h"
#include "platform/wall_clock.h"

namespace orv {
namespace {

TEST(WallClock, CountsHundredNanosecondTicksFrom1601) {
    // The standard clock counts from 1970 on every platform we build for.
    constexpr std::int64_t kTicksFrom1601To1970 = 11644473600LL * 10000000LL;
    const auto sinceUnixEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const std::int64_t expected = kTicksFrom1601To1970 + sinceUnixEpoch.count() * kTicksPerMillisecond;
    EXPECT_NEAR(static_cast<double>(wallClockTicks()), static_cast<double>(expected),
                5000.0 * kTicksPerMillisecond);
}

TEST(WallClock, AdvancesWithTime) {
    const std::int64_t before = wallClockTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const std::int64_t elapsed = wallClockTicks() - before;
    // At least the sleep, less the coarsest tick of a system clock (about 16 ms).
    EXPECT_GE(elapsed, 40 * kTicksPerMillisecond);
}

TEST(Random15, StartsWithTheUnseededRunTimeSequenceAndStaysInRange) {
    // The first values of the classic run-time generator before any seeding;
    // this test program draws from it first.
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (const int value : expected) EXPECT_EQ(random15(), value);
    for (int i = 0; i < 100000; ++i) {
        const int value = random15();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, kRandom15Max);
    }
}

TEST(TextFile, AUtf8ByteOrderMarkAtTheStartIsSkipped) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBFwidth=800\n", "width=800\n"},
        {"width=800\n", "width=800\n"},
        {"\xEF\xBB\xBF", ""},
        {"", ""},
        {"ab", "ab"},
        {"\xEF\xBBwidth", "\xEF\xBBwidth"},       // not a whole mark: text as it is
        {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},     // only at the start
    };
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "orvenna_text_file_test.txt";
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary) << c.bytes;
        std::ifstream in;
        ASSERT_TRUE(openTextFile(in, utf8FromPath(path)));
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(text, c.text);
    }
    std::filesystem::remove(path);
}

// On Windows a name outside the ANSI code page survives only the conversions
// through UTF-16; elsewhere the names are bytes and these hold trivially.
TEST(Utf8Names, ConvertToPathsAndBack) {
    for (const std::string name :
         {"frame.png", "Grüße-frames", "Тест/кадр.png", "木の葉.txt", "emoji \xF0\x9F\x8C\xB3"}) {
        // The path holds the very characters, not only bytes that convert back.
        const std::u8string characters = pathFromUtf8(name).generic_u8string();
        EXPECT_EQ(std::string(characters.begin(), characters.end()), name);
        EXPECT_EQ(utf8FromPath(pathFromUtf8(name)), name);
    }
}

TEST(Utf8Names, AFileMadeUnderAUtf8NameIsListedAndReadUnderIt) {
    const std::string name = "Grüße Тест.txt";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvenna_utf8_names_test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = utf8FromPath(folder / pathFromUtf8(name));

    std::FILE* file = openFile(path, "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("x=1\n", file);
    std::fclose(file);

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(utf8FromPath(entry.path().filename()));
    }
    EXPECT_EQ(names, std::vector<std::string>{name});
    std::ifstream in;
    ASSERT_TRUE(openTextFile(in, path));
    std::string line;
    EXPECT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "x=1");
    in.close();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace orv
