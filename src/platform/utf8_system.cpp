#include "platform/utf8_system.h"

#include <atomic>
#include <fstream>

#ifdef _WIN32
#include "platform/windows_api.h"
// After windows.h, on which it depends.
#include <shellapi.h>
#endif

namespace orv {

#ifdef _WIN32

namespace {

std::wstring wideFromUtf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    // Bytes that are not UTF-8 become U+FFFD: such a name is reported as not
    // found instead of throwing.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string utf8FromWide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

}  // namespace

std::filesystem::path pathFromUtf8(std::string_view utf8) { return std::filesystem::path(wideFromUtf8(utf8)); }

std::string utf8FromPath(const std::filesystem::path& path) { return utf8FromWide(path.native()); }

std::FILE* openFile(const std::string& utf8, const char* mode) {
    return _wfopen(wideFromUtf8(utf8).c_str(), wideFromUtf8(mode).c_str());
}

std::vector<std::string> programArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide != nullptr) {
        for (int i = 0; i < count; ++i) arguments.push_back(utf8FromWide(wide[i]));
        LocalFree(wide);
    }
    return arguments;
}

Utf8Arguments::Utf8Arguments(int argc, char** argv) {
    strings_ = programArguments();
    if (strings_.empty()) {
        for (int i = 0; i < argc; ++i) strings_.emplace_back(argv[i]);
    }
    for (std::string& s : strings_) pointers_.push_back(s.data());
    pointers_.push_back(nullptr);
}

namespace {

// The console's own code page while a Utf8Console has changed it (0: not changed).
std::atomic<UINT> consoleCodePage{0};

// Ctrl-C, Ctrl-Break or a closed console end the process without running
// destructors, unless a handler registered later (catchInterrupts) takes the
// event: the shell's code page is given back first, then the next handler
// (the system's, which ends the process) has the event.
BOOL WINAPI restoreCodePageOnConsoleEvent(DWORD) {
    if (const UINT saved = consoleCodePage.load(); saved != 0) SetConsoleOutputCP(saved);
    return FALSE;
}

}  // namespace

Utf8Console::Utf8Console() {
    const UINT current = GetConsoleOutputCP();  // 0 without a console
    if (current != 0 && current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        savedCodePage_ = current;
        consoleCodePage = current;
        SetConsoleCtrlHandler(restoreCodePageOnConsoleEvent, TRUE);
    }
}

Utf8Console::~Utf8Console() {
    if (savedCodePage_ != 0) {
        SetConsoleCtrlHandler(restoreCodePageOnConsoleEvent, FALSE);
        consoleCodePage = 0;
        SetConsoleOutputCP(savedCodePage_);
    }
}

#else

std::filesystem::path pathFromUtf8(std::string_view utf8) { return std::filesystem::path(utf8); }

std::string utf8FromPath(const std::filesystem::path& path) { return path.string(); }

std::FILE* openFile(const std::string& utf8, const char* mode) { return std::fopen(utf8.c_str(), mode); }

std::vector<std::string> programArguments() {
    // Linux keeps them, each ended by a null character; elsewhere there is no
    // such file and the list is empty.
    std::vector<std::string> arguments;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    for (std::string argument; std::getline(in, argument, '\0');) arguments.push_back(argument);
    return arguments;
}

Utf8Arguments::Utf8Arguments(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) strings_.emplace_back(argv[i]);
    for (std::string& s : strings_) pointers_.push_back(s.data());
    pointers_.push_back(nullptr);
}

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

#endif

}  // namespace orv
