#include "platform/controller_library.h"

#include "platform/windows_api.h"

namespace orv {

void keepControllerLibraryLoaded() {
#ifdef _WIN32
    // GLFW takes the first of the XInput versions it knows that loads, this
    // one wherever it exists. Pinned, a FreeLibrary no longer unloads it.
    if (LoadLibraryW(L"xinput1_4.dll") != nullptr) {
        HMODULE pinned = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, L"xinput1_4.dll", &pinned);
    }
#endif
}

}  // namespace orv
