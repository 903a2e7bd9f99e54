#include "platform/child_process.h"

#include <algorithm>
#include <climits>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX  // std::min below, not the header's macro
#endif
#include <windows.h>

#include <iterator>
#include <mutex>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

extern char** environ;
#endif

namespace orv {

namespace {

// What both systems refuse before starting anything: a second program on one
// object, and a NUL character, at which the program's argument would end.
bool startable(bool running, const std::string& program, const std::vector<std::string>& arguments,
               const std::string& failure, std::string& error) {
    if (running) {
        error = failure + "this object already runs a program";
        return false;
    }
    const auto holdsNul = [](const std::string& text) { return text.find('\0') != std::string::npos; };
    if (holdsNul(program) || std::any_of(arguments.begin(), arguments.end(), holdsNul)) {
        error = failure + "a NUL character cannot be passed";
        return false;
    }
    return true;
}

}  // namespace

ChildProcess::~ChildProcess() { finish(); }

#ifdef _WIN32

namespace {

bool toWide(const std::string& text, std::wstring& wide) {
    wide.clear();
    if (text.empty()) return true;
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) return false;
    wide.resize(static_cast<std::size_t>(length));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length) == length;
}

std::string toUtf8(const std::wstring& wide) {
    if (wide.empty() || wide.size() > static_cast<std::size_t>(INT_MAX)) return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

// The system's text for an error, in the user's language, without the final
// full stop so that it reads like the POSIX messages.
std::string errorText(DWORD code) {
    wchar_t buffer[512];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                                  static_cast<DWORD>(std::size(buffer)), nullptr);
    while (length > 0 && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' || buffer[length - 1] == L' ' ||
                          buffer[length - 1] == L'.')) {
        --length;
    }
    if (length == 0) return "system error " + std::to_string(code);
    return toUtf8(std::wstring(buffer, length));
}

bool isFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool endsWithExe(const std::wstring& name) {
    if (name.size() < 4) return false;
    std::wstring suffix = name.substr(name.size() - 4);
    for (wchar_t& c : suffix) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return suffix == L".exe";
}

// ".exe" first: a file without the suffix next to it is rarely a program.
std::wstring findFile(const std::wstring& base) {
    if (!endsWithExe(base) && isFile(base + L".exe")) return base + L".exe";
    if (isFile(base)) return base;
    return {};
}

// Appends one argument so that the C run-time's parser (and CommandLineToArgvW)
// gives it back unchanged: inside quotes, backslashes are literal except before a
// quote, where each pair stands for one backslash and an odd one escapes it.
void appendArgument(std::wstring& line, const std::wstring& argument) {
    line += L' ';
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');  // they stand before the closing quote
    line += L'"';
}

// The child gets the read end of its pipe by inheritance. Two of our starts at
// once would each let the other's child inherit its read end too, and then the
// program would not see the end of its input when this process closes the pipe.
std::mutex& startMutex() {
    static std::mutex mutex;
    return mutex;
}

// A standard handle handed to a child must be inheritable, which this process's
// own need not be: the child gets an inheritable copy.
class InheritableCopy {
public:
    explicit InheritableCopy(DWORD which) : handle_(GetStdHandle(which)) {
        if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return;
        HANDLE copy = nullptr;
        if (DuplicateHandle(GetCurrentProcess(), handle_, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
            handle_ = copy;
            owned_ = true;
        }
    }
    ~InheritableCopy() {
        if (owned_) CloseHandle(handle_);
    }
    InheritableCopy(const InheritableCopy&) = delete;
    InheritableCopy& operator=(const InheritableCopy&) = delete;

    HANDLE handle() const { return handle_; }

private:
    HANDLE handle_;
    bool owned_ = false;
};

}  // namespace

std::string findProgram(const std::string& name) {
    std::wstring wideName;
    if (name.empty() || !toWide(name, wideName)) return {};
    if (wideName.find_first_of(L"\\/:") != std::wstring::npos) return toUtf8(findFile(wideName));

    const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (size == 0) return {};
    std::wstring path(size, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), size));

    std::size_t begin = 0;
    while (begin <= path.size()) {
        const std::size_t end = std::min(path.find(L';', begin), path.size());
        std::wstring folder = path.substr(begin, end - begin);
        begin = end + 1;
        // Folders with a semicolon in their name are quoted.
        folder.erase(std::remove(folder.begin(), folder.end(), L'"'), folder.end());
        if (folder.empty()) continue;
        if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
        const std::wstring found = findFile(folder + wideName);
        if (!found.empty()) return toUtf8(found);
    }
    return {};
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments, std::string& error) {
    const std::string failure = "cannot start " + program + ": ";
    if (!startable(started_ && !finished_, program, arguments, failure, error)) return false;
    std::wstring commandLine;
    if (!toWide(program, commandLine)) {
        error = failure + "the name is not valid UTF-8 text";
        return false;
    }
    if (commandLine.empty() || commandLine.find(L'"') != std::wstring::npos) {
        error = failure + errorText(ERROR_INVALID_NAME);
        return false;
    }
    // The program's own name is split by simpler rules: up to the closing quote.
    commandLine = L'"' + commandLine + L'"';
    for (const std::string& argument : arguments) {
        std::wstring wide;
        if (!toWide(argument, wide)) {
            error = failure + "an argument is not valid UTF-8 text";
            return false;
        }
        appendArgument(commandLine, wide);
    }

    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) {
        error = failure + errorText(GetLastError());
        return false;
    }

    PROCESS_INFORMATION information{};
    BOOL created = FALSE;
    DWORD createError = 0;
    {
        const std::lock_guard<std::mutex> lock(startMutex());
        const InheritableCopy output(STD_OUTPUT_HANDLE);
        const InheritableCopy errors(STD_ERROR_HANDLE);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = readEnd;
        startup.hStdOutput = output.handle();
        startup.hStdError = errors.handle();
        if (SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
            // No application name: the system looks the program up as a user's
            // command would, adding ".exe".
            created = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                     &startup, &information);
        }
        if (!created) createError = GetLastError();
        CloseHandle(readEnd);
    }
    if (!created) {
        CloseHandle(writeEnd);
        error = failure + errorText(createError);
        return false;
    }
    CloseHandle(information.hThread);
    process_ = information.hProcess;
    input_ = writeEnd;
    started_ = true;
    finished_ = false;
    status_ = -1;
    return true;
}

bool ChildProcess::write(const void* data, std::size_t size) {
    if (!started_ || finished_) return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
        DWORD written = 0;
        // Fails with ERROR_BROKEN_PIPE or ERROR_NO_DATA once the program stopped reading.
        if (!WriteFile(input_, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        size -= written;
    }
    return true;
}

int ChildProcess::finish() {
    if (!started_) return -1;
    if (finished_) return status_;
    CloseHandle(input_);
    input_ = nullptr;
    WaitForSingleObject(process_, INFINITE);
    DWORD code = 0;
    status_ = GetExitCodeProcess(process_, &code) ? static_cast<int>(code) : -1;
    CloseHandle(process_);
    process_ = nullptr;
    finished_ = true;
    return status_;
}

bool ChildProcess::running() const {
    return started_ && !finished_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

#else

namespace {

std::string errorText(int code) { return std::generic_category().message(code); }

bool isExecutableFile(const std::string& path) {
    struct stat information;
    return ::stat(path.c_str(), &information) == 0 && S_ISREG(information.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Marks a pipe end close-on-exec, so that the child gets the read end only as
// its standard input. An end that took the place of a standard stream this
// process had closed moves above them first: the child would get it as that
// stream, and a dup2 onto itself would leave it close-on-exec.
bool keepFromChildren(int& descriptor) {
    if (descriptor > STDERR_FILENO) return ::fcntl(descriptor, F_SETFD, FD_CLOEXEC) == 0;
    const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) return false;
    ::close(descriptor);
    descriptor = moved;
    return true;
}

}  // namespace

std::string findProgram(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return isExecutableFile(name) ? name : std::string();
    const char* const path = std::getenv("PATH");
    if (path == nullptr) return {};
    const std::string folders = path;
    std::size_t begin = 0;
    while (begin <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', begin), folders.size());
        std::string folder = folders.substr(begin, end - begin);
        begin = end + 1;
        if (folder.empty()) continue;
        if (folder.back() != '/') folder += '/';
        if (isExecutableFile(folder + name)) return folder + name;
    }
    return {};
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments, std::string& error) {
    const std::string failure = "cannot start " + program + ": ";
    if (!startable(started_ && !finished_, program, arguments, failure, error)) return false;

    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        error = failure + errorText(errno);
        return false;
    }
    if (!keepFromChildren(pipeEnds[0]) || !keepFromChildren(pipeEnds[1])) {
        error = failure + errorText(errno);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    // An ignored SIGPIPE would stay ignored in the program, which then could not
    // stop when its own output goes away.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int result = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[0]);
    if (result != 0) {
        ::close(pipeEnds[1]);
        error = failure + errorText(result);
        return false;
    }
    pid_ = pid;
    input_ = pipeEnds[1];
    started_ = true;
    finished_ = false;
    status_ = -1;
    return true;
}

bool ChildProcess::write(const void* data, std::size_t size) {
    if (!started_ || finished_) return false;
    // Writing to a pipe nobody reads raises SIGPIPE, which ends a process by
    // default. It stays blocked in this thread while writing, and one the write
    // raised is taken off before unblocking: the program's own choice for the
    // signal is left as it is.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t previousMask;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
    sigset_t pending;
    sigpending(&pending);
    const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;

    const char* bytes = static_cast<const char*>(data);
    int failure = 0;
    while (size > 0) {
        const ssize_t written = ::write(input_, bytes, std::min<std::size_t>(size, SSIZE_MAX));
        if (written < 0) {
            if (errno == EINTR) continue;
            failure = errno;
            break;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }

    if (failure == EPIPE && !pendingBefore) {
        sigpending(&pending);
        int taken = 0;
        if (sigismember(&pending, SIGPIPE) == 1) sigwait(&pipeSignal, &taken);
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    return failure == 0;
}

int ChildProcess::finish() {
    if (!started_) return -1;
    if (finished_) return status_;
    ::close(input_);
    input_ = -1;
    int raw = 0;
    pid_t waited = -1;
    do {
        waited = ::waitpid(pid_, &raw, 0);
    } while (waited < 0 && errno == EINTR);
    status_ = -1;  // when it cannot be had (a program that ignores SIGCHLD gets none)
    if (waited == pid_) {
        if (WIFEXITED(raw)) status_ = WEXITSTATUS(raw);
        else if (WIFSIGNALED(raw)) status_ = 128 + WTERMSIG(raw);
    }
    pid_ = -1;
    finished_ = true;
    return status_;
}

bool ChildProcess::running() const {
    if (!started_ || finished_) return false;
    siginfo_t information{};
    int result = 0;
    do {
        // WNOWAIT leaves the exit status for finish().
        result = ::waitid(P_PID, static_cast<id_t>(pid_), &information, WEXITED | WNOHANG | WNOWAIT);
    } while (result != 0 && errno == EINTR);
    return result == 0 && information.si_pid == 0;
}

#endif

}  // namespace orv
