#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace orv {

// The full path of a program found on PATH; empty when it is not there. On
// Windows the name is tried with ".exe" added first, as users expect when they
// type "ffmpeg". A name holding a directory separator is not looked up: it comes
// back as it is when that file exists (with ".exe" added on Windows when only
// that exists). Only regular files count, and on POSIX only executable ones.
std::string findProgram(const std::string& name);

// A program started with its standard input a pipe from this process; its
// standard output and error are this process's own. No shell: arguments reach
// the program exactly as given, whatever spaces, quotes or backslashes they hold.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();  // closes the pipe and waits for the program
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program, looked up as a shell would (PATH on POSIX; on Windows
    // the system's own search, which adds ".exe"). False with a message naming
    // the cause in `error`, e.g. "cannot start ffmpeg: No such file or
    // directory". Once finished, an object can start another program.
    bool start(const std::string& program, const std::vector<std::string>& arguments, std::string& error);

    // Writes every byte to the program's standard input, blocking while its pipe
    // is full. False when the program has stopped reading (it exited or closed
    // its input); that never raises a signal against this process.
    bool write(const void* data, std::size_t size);

    // Closes the pipe, waits for the program and returns its exit status (on
    // POSIX 128 + the signal number when a signal ended it); -1 when nothing was
    // started. A second call returns the same status.
    int finish();

    // Whether the program was started and has not exited yet. It can exit on
    // its own before finish() is called.
    bool running() const;

private:
    bool started_ = false;
    bool finished_ = false;
    int status_ = -1;
#ifdef _WIN32
    void* process_ = nullptr;  // HANDLE
    void* input_ = nullptr;    // HANDLE, our end of the pipe
#else
    int pid_ = -1;
    int input_ = -1;  // our end of the pipe
#endif
};

}  // namespace orv
