// The console's quick-edit selection is off while the guard lives and as it
// was afterwards. Windows only (elsewhere the guard does nothing): the test
// gives itself a console of its own, as a program started from Explorer has.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>

#include "platform/console_mode.h"
#include "platform/windows_api.h"

namespace orv {
namespace {

#ifdef _WIN32
class OwnConsole : public ::testing::Test {
protected:
    // A new console takes over the standard handles; they are the test
    // program's again afterwards (the child process tests inherit them).
    void SetUp() override {
        for (std::size_t i = 0; i < kStandard.size(); ++i) saved_[i] = GetStdHandle(kStandard[i]);
        FreeConsole();
        if (!AllocConsole()) GTEST_SKIP() << "no console can be made here";
        input_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(input_, INVALID_HANDLE_VALUE);
        SetStdHandle(STD_INPUT_HANDLE, input_);
    }
    void TearDown() override {
        if (input_ != INVALID_HANDLE_VALUE) CloseHandle(input_);
        FreeConsole();
        for (std::size_t i = 0; i < kStandard.size(); ++i) SetStdHandle(kStandard[i], saved_[i]);
    }
    DWORD mode() const {
        DWORD m = 0;
        GetConsoleMode(input_, &m);
        return m;
    }

    static constexpr std::array<DWORD, 3> kStandard{STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE input_ = INVALID_HANDLE_VALUE;
    std::array<HANDLE, 3> saved_{};
};

TEST_F(OwnConsole, QuickEditIsOffWhileTheGuardLivesAndBackAfter) {
    const DWORD start = ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
    ASSERT_TRUE(SetConsoleMode(input_, start));
    {
        const ConsoleSelectionOff off;
        EXPECT_EQ(mode() & ENABLE_QUICK_EDIT_MODE, 0u) << "a click would still start a selection";
        EXPECT_EQ(mode() & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT))
            << "the other input flags are the console's own";
    }
    EXPECT_NE(mode() & ENABLE_QUICK_EDIT_MODE, 0u) << "the shell's console keeps quick edit after the program";
}

TEST_F(OwnConsole, AConsoleWithoutQuickEditIsLeftAlone) {
    const DWORD start = ENABLE_EXTENDED_FLAGS | ENABLE_LINE_INPUT;
    ASSERT_TRUE(SetConsoleMode(input_, start));
    { const ConsoleSelectionOff off; }
    EXPECT_EQ(mode() & ENABLE_QUICK_EDIT_MODE, 0u);
    EXPECT_NE(mode() & ENABLE_LINE_INPUT, 0u);
}
#endif

}  // namespace
}  // namespace orv
