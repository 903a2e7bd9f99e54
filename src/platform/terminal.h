#pragma once
#include <string>

namespace orv {

// Whether the process's standard output is a terminal (a console on Windows),
// as opposed to a file or a pipe.
bool standardOutputIsTerminal();
// The same for standard error, where long work draws its progress.
bool standardErrorIsTerminal();

// While it lives, what the process prints on standard output goes nowhere;
// standard output comes back when it goes.
class QuietStandardOutput {
public:
    QuietStandardOutput();
    ~QuietStandardOutput();
    QuietStandardOutput(const QuietStandardOutput&) = delete;
    QuietStandardOutput& operator=(const QuietStandardOutput&) = delete;

private:
    int saved_ = -1;  // a duplicate of the original descriptor
};

// The same for standard error: for libraries that print their own diagnostics
// where the program reports the failure itself in one line.
class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

// An argument written so that this platform's command shell reads it back as
// it is, for commands printed for the user to run.
std::string shellQuoted(const std::string& argument);

}  // namespace orv
