// The game-controller library stays loaded however often it is freed after
// the call, as GLFW frees it when it stops. Windows only: elsewhere the call
// does nothing.
#include <gtest/gtest.h>

#include "platform/controller_library.h"
#include "platform/windows_api.h"

namespace orv {
namespace {

#ifdef _WIN32
TEST(ControllerLibrary, StaysLoadedWhenFreed) {
    const HMODULE library = LoadLibraryW(L"xinput1_4.dll");
    if (library == nullptr) GTEST_SKIP() << "this system has no xinput1_4.dll";
    keepControllerLibraryLoaded();
    // What GLFW does when it stops, and more: every load freed, and once again.
    FreeLibrary(library);
    FreeLibrary(library);
    FreeLibrary(library);
    EXPECT_NE(GetModuleHandleW(L"xinput1_4.dll"), nullptr);
}
#endif

}  // namespace
}  // namespace orv
