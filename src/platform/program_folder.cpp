/*
 * Asks the system for the running executable's full path and returns its parent folder; a query
 * that fails gives an empty path.
 */
#include "platform/program_folder.h"

#include <string>
#include <system_error>

#include "platform/windows_api.h"

namespace orv {

#ifdef _WIN32
std::filesystem::path programFolder() {
    // Long paths need more than MAX_PATH: grow until the name fits.
    std::wstring name(260, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        // A length equal to the buffer's size means the name was cut off, so the buffer doubles:
        // 260, 520, 1040 and so on.
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        if (name.size() >= 32768) return {};
        name.resize(name.size() * 2);
    }
}
#else
std::filesystem::path programFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}
#endif

}  // namespace orv
