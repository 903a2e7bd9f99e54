#include "platform/terminal.h"

#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace orv {

#ifdef _WIN32
bool standardOutputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }
bool standardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

QuietStandardOutput::QuietStandardOutput() {
    std::cout.flush();
    std::fflush(stdout);
    saved_ = _dup(_fileno(stdout));
    const int null = _open("NUL", _O_WRONLY);
    if (null >= 0) {
        _dup2(null, _fileno(stdout));
        _close(null);
    }
}

QuietStandardOutput::~QuietStandardOutput() {
    std::cout.flush();
    std::fflush(stdout);
    if (saved_ >= 0) {
        _dup2(saved_, _fileno(stdout));
        _close(saved_);
    }
}

std::string shellQuoted(const std::string& argument) {
    if (argument.find_first_of(" \t&|<>^%()\"") == std::string::npos && !argument.empty()) return argument;
    return "\"" + argument + "\"";  // Windows paths hold no double quote
}
#else
bool standardOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }
bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

QuietStandardOutput::QuietStandardOutput() {
    std::cout.flush();
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
}

QuietStandardOutput::~QuietStandardOutput() {
    std::cout.flush();
    std::fflush(stdout);
    if (saved_ >= 0) {
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
}

std::string shellQuoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                        "0123456789-_./=:,+%@") == std::string::npos) {
        return argument;
    }
    std::string quoted = "'";
    for (const char c : argument) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}
#endif

}  // namespace orv
