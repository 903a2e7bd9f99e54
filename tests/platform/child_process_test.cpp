// Child processes, and interrupts. The test program is its own child: started
// with kChildFlag and a mode, it does what the mode says in place of the tests
// and exits. That needs no other program, so it runs the same under wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "platform/child_process.h"
#include "platform/interrupt.h"
#include "support/temp_file.h"

namespace orv {
namespace {

constexpr const char* kChildFlag = "--orvenna-test-child";

// A count and a hash of a byte stream, which tells a lost, added or moved byte.
struct Digest {
    std::uint64_t count = 0;
    std::uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a

    void add(const unsigned char* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
        count += size;
    }
    std::string text() const { return std::to_string(count) + " " + std::to_string(hash); }
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::filesystem::path fromUtf8(const std::string& text) { return std::u8string(text.begin(), text.end()); }

// What the child does. Modes:
//   digest FILE        reads its input to the end, writes its Digest text to FILE
//   arguments FILE...  writes the arguments after FILE to it, each ended by a NUL
//   exit N             exits with status N at once, reading nothing
//   close-input N      closes its input, lives on a moment, exits with N
//   interrupt SIGNAL   catches interrupts and raises SIGNAL: 0 when only the flag
//                      was set, 1 when it was not, 2 when it was set before
//   raise SIGNAL       raises SIGNAL as it is by default
int runChild(const std::string& mode, const std::vector<std::string>& arguments) {
    if (mode == "digest") {
#ifdef _WIN32
        _setmode(_fileno(stdin), _O_BINARY);  // no line-end translation, no Ctrl-Z end
#endif
        Digest digest;
        std::vector<unsigned char> buffer(1 << 16);
        std::size_t got = 0;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), stdin)) > 0) digest.add(buffer.data(), got);
        std::ofstream(arguments.at(0), std::ios::binary) << digest.text();
        return 0;
    }
    if (mode == "arguments") {
        std::ofstream out(arguments.at(0), std::ios::binary);
        for (std::size_t i = 1; i < arguments.size(); ++i) out << arguments[i] << '\0';
        return 0;
    }
    if (mode == "exit") return std::stoi(arguments.at(0));
    if (mode == "close-input") {
        std::fclose(stdin);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return std::stoi(arguments.at(0));
    }
    if (mode == "interrupt") {
        catchInterrupts();
        if (interruptRequested()) return 2;
        std::raise(std::stoi(arguments.at(0)));
        return interruptRequested() ? 0 : 1;
    }
    if (mode == "raise") {
        std::raise(std::stoi(arguments.at(0)));
        return 0;
    }
    return 99;
}

// Runs before the first test, once the test framework has the arguments.
class ChildModeListener : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        int status = 0;
        {
            const std::vector<std::string> argv = ::testing::internal::GetArgvs();
            if (argv.size() < 3 || argv[1] != kChildFlag) return;
            status = runChild(argv[2], std::vector<std::string>(argv.begin() + 3, argv.end()));
        }
        std::exit(status);
    }
};

[[maybe_unused]] const bool childModeListening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ChildModeListener);
    return true;
}();

std::string ownProgram() { return utf8(std::filesystem::absolute(::testing::internal::GetArgvs().at(0))); }

// Starts `program` (this test program unless given) as a child in `mode`.
bool startChild(ChildProcess& child, const std::string& mode, std::vector<std::string> arguments = {},
                const std::string& program = ownProgram()) {
    arguments.insert(arguments.begin(), {kChildFlag, mode});
    std::string error;
    const bool started = child.start(program, arguments, error);
    EXPECT_TRUE(started) << error;
    return started;
}

bool exitsWithin(const ChildProcess& child, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (child.running()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A folder of its own in the temporary folder, removed with everything in it.
class TempFolder {
public:
    explicit TempFolder(const std::u8string& name) {
        path_ = std::filesystem::temp_directory_path() / (name + std::u8string(u8" ") + random());
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    static std::u8string random() {
        const std::string digits = std::to_string(std::random_device{}());
        return {digits.begin(), digits.end()};
    }
    std::filesystem::path path_;
};

TEST(ChildProcess, WrittenBytesArriveIntactAndInOrder) {
    // Every byte value (line ends and Ctrl-Z among them), over several pipe fills.
    std::vector<unsigned char> bytes((std::size_t{4} << 20) + 12345);
    std::uint32_t state = 12345;
    for (unsigned char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(state >> 24);
    }
    Digest expected;
    expected.add(bytes.data(), bytes.size());

    const TempFile report("");
    ChildProcess child;
    ASSERT_TRUE(startChild(child, "digest", {report.path()}));
    EXPECT_TRUE(child.running());
    // Empty, tiny, and larger than a pipe holds.
    const std::size_t sizes[] = {0, 1, 3, 4096, 65537, std::size_t{1} << 20};
    std::size_t offset = 0;
    for (std::size_t i = 0; offset < bytes.size(); ++i) {
        const std::size_t size = std::min(sizes[i % std::size(sizes)], bytes.size() - offset);
        ASSERT_TRUE(child.write(bytes.data() + offset, size)) << "at byte " << offset;
        offset += size;
    }
    EXPECT_EQ(child.finish(), 0);
    EXPECT_EQ(readFile(report.path()), expected.text());
}

TEST(ChildProcess, ArgumentsArriveExactlyAsGiven) {
    std::vector<std::string> arguments = {
        "plain",
        "",
        "two words",
        "  spaces around  ",
        "tab\there",
        "line\nend",
        "\"",
        "say \"hi\" twice \"\"",
        "\\",
        "ends in a backslash\\",
        "C:\\Program Files\\",
        "\\\\server\\share\\\\",
        "backslashes \\\\\" before a quote",
        "\\\"",
        "a\\\\b\\c",
        "%PATH% $HOME * ? ' & | < > ^ ;",
        "-i",
    };
#ifndef _WIN32
    // A Windows child reads its arguments through the ANSI code page.
    arguments.push_back("\xC3\xA9t\xC3\xA9 \xE5\xAD\x97");
#endif
    const TempFile report("");
    std::vector<std::string> childArguments = {report.path()};
    childArguments.insert(childArguments.end(), arguments.begin(), arguments.end());
    ChildProcess child;
    ASSERT_TRUE(startChild(child, "arguments", childArguments));
    ASSERT_EQ(child.finish(), 0);

    std::vector<std::string> received;
    const std::string text = readFile(report.path());
    for (std::size_t begin = 0, end = 0; (end = text.find('\0', begin)) != std::string::npos; begin = end + 1) {
        received.push_back(text.substr(begin, end - begin));
    }
    EXPECT_EQ(received, arguments);
}

TEST(ChildProcess, FinishReturnsTheExitStatusEachTimeItIsAsked) {
    for (const int status : {0, 1, 42, 255}) {
        SCOPED_TRACE(status);
        ChildProcess child;
        ASSERT_TRUE(startChild(child, "exit", {std::to_string(status)}));
        EXPECT_EQ(child.finish(), status);
        EXPECT_EQ(child.finish(), status);
        EXPECT_FALSE(child.running());
    }
}

TEST(ChildProcess, ASignalThatEndsTheProgramGives128PlusItsNumber) {
#ifdef _WIN32
    GTEST_SKIP() << "no signals end a Windows program";
#else
    ChildProcess child;
    ASSERT_TRUE(startChild(child, "raise", {std::to_string(SIGTERM)}));
    EXPECT_EQ(child.finish(), 128 + SIGTERM);
#endif
}

TEST(ChildProcess, RunningEndsWhenTheProgramExitsWithItsStatusKeptForFinish) {
    const TempFile report("");
    ChildProcess reader;  // waits for the end of its input, which this test holds open
    ASSERT_TRUE(startChild(reader, "digest", {report.path()}));
    ChildProcess quitter;
    ASSERT_TRUE(startChild(quitter, "exit", {"9"}));

    EXPECT_TRUE(exitsWithin(quitter, std::chrono::seconds(30)));
    EXPECT_EQ(quitter.finish(), 9);
    EXPECT_TRUE(reader.running());
    EXPECT_EQ(reader.finish(), 0);
    EXPECT_FALSE(reader.running());
}

TEST(ChildProcess, WriteFailsWithoutHarmOnceTheProgramStopsReading) {
    // More than any pipe holds, so it cannot all be taken before the program stops.
    const std::vector<char> block(std::size_t{8} << 20, 'x');
    for (const char* mode : {"exit", "close-input"}) {
        SCOPED_TRACE(mode);
        ChildProcess child;
        ASSERT_TRUE(startChild(child, mode, {"3"}));
        EXPECT_FALSE(child.write(block.data(), block.size()));
        EXPECT_FALSE(child.write(block.data(), 1));
        EXPECT_EQ(child.finish(), 3);
    }
}

TEST(ChildProcess, AProgramSeesTheEndOfItsInputWhileAnotherStillRuns) {
    // Had the second program inherited the first one's pipe, the first would wait
    // for more input for as long as the second runs.
    const TempFile firstReport("");
    const TempFile secondReport("");
    ChildProcess first;
    ChildProcess second;
    ASSERT_TRUE(startChild(first, "digest", {firstReport.path()}));
    ASSERT_TRUE(startChild(second, "digest", {secondReport.path()}));
    ASSERT_TRUE(first.write("abc", 3));

    auto firstStatus = std::async(std::launch::async, [&first] { return first.finish(); });
    const bool endedAlone = firstStatus.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    EXPECT_EQ(second.finish(), 0);  // lets the first end in any case
    EXPECT_TRUE(endedAlone);
    EXPECT_EQ(firstStatus.get(), 0);
    Digest expected;
    expected.add(reinterpret_cast<const unsigned char*>("abc"), 3);
    EXPECT_EQ(readFile(firstReport.path()), expected.text());
}

TEST(ChildProcess, StartsAProgramWhosePathHoldsSpacesAndNonAsciiLetters) {
    const TempFolder folder(u8"orvenna child \u00e9t\u00e9 \u5b57");
    const std::filesystem::path copy = folder.path() / (u8"copy of test" + fromUtf8(ownProgram()).extension().u8string());
    std::filesystem::copy_file(fromUtf8(ownProgram()), copy);

    EXPECT_EQ(findProgram(utf8(copy)), utf8(copy));
    ChildProcess child;
    ASSERT_TRUE(startChild(child, "exit", {"5"}, utf8(copy)));
    EXPECT_EQ(child.finish(), 5);
}

TEST(ChildProcess, AMissingProgramFailsToStartWithTheCause) {
    const std::string missing[] = {
        "orvenna-no-such-program",
        utf8(std::filesystem::temp_directory_path() / "orvenna-no-such-folder" / "program"),
    };
    for (const std::string& program : missing) {
        SCOPED_TRACE(program);
        ChildProcess child;
        std::string error;
        EXPECT_FALSE(child.start(program, {"x"}, error));
        const std::string prefix = "cannot start " + program + ": ";
        EXPECT_EQ(error.substr(0, prefix.size()), prefix);
        EXPECT_GT(error.size(), prefix.size()) << "no cause";
        EXPECT_FALSE(child.running());
        EXPECT_FALSE(child.write("x", 1));
        EXPECT_EQ(child.finish(), -1);
    }
}

TEST(FindProgram, FindsAProgramOnThePathAndNothingForAMadeUpName) {
#ifdef _WIN32
    const std::string name = "cmd";
    const std::string fileName = "cmd.exe";
#else
    const std::string name = "sh";
    const std::string fileName = "sh";
#endif
    const std::string found = findProgram(name);
    ASSERT_FALSE(found.empty());
    std::string foundName = utf8(fromUtf8(found).filename());
    std::transform(foundName.begin(), foundName.end(), foundName.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    EXPECT_EQ(foundName, fileName);
    EXPECT_TRUE(std::filesystem::is_regular_file(fromUtf8(found)));

    EXPECT_EQ(findProgram("orvenna-no-such-program"), "");
    EXPECT_EQ(findProgram(""), "");
}

TEST(FindProgram, ANameWithAFolderIsNotLookedUp) {
    const std::string own = ownProgram();
    const TempFile notAProgram("text");
    struct Case {
        std::string name;
        std::string found;
    };
    const Case cases[] = {
        {own, own},
        {own + "-missing", ""},
        {utf8(std::filesystem::temp_directory_path()), ""},  // a folder
#ifdef _WIN32
        {own.substr(0, own.size() - 4), own},  // without its ".exe"
#else
        {notAProgram.path(), ""},  // not executable
#endif
    };
    for (const Case& c : cases) EXPECT_EQ(findProgram(c.name), c.found) << c.name;
}

TEST(Interrupts, OnceCaughtAnInterruptOnlySetsTheFlag) {
#ifdef _WIN32
    GTEST_SKIP() << "Ctrl-C reaches a Windows program through its console, not as a signal";
#else
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        ChildProcess child;
        ASSERT_TRUE(startChild(child, "interrupt", {std::to_string(signal)}));
        EXPECT_EQ(child.finish(), 0) << "1: no flag; 2: a flag before the signal; 128 + n: ended by the signal";
    }
#endif
}

}  // namespace
}  // namespace orv
