/*
 * Tells whether the standard streams are terminals, silences them for a scope and quotes shell
 * arguments, once for Windows and once for POSIX. Silencing swaps the descriptor under the stream,
 * so output that bypasses std::cout or stdout is caught too. Each guard flushes, lets silence()
 * put the null device in place and keeps the duplicate that restore() needs in the destructor.
 * Nested guards on one stream must end in reverse order, since each restores what it found.
 */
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

namespace {
// Points the descriptor at the null device; returns a duplicate of the original.
int silence(int descriptor) {
    // Taken before the redirection: afterwards nothing else leads back to the original output.
    const int saved = _dup(descriptor);
    const int null = _open("NUL", _O_WRONLY);
    if (null >= 0) {
        _dup2(null, descriptor);
        _close(null);
    }
    return saved;
}
void restore(int descriptor, int saved) {
    if (saved >= 0) {
        _dup2(saved, descriptor);
        _close(saved);
    }
}
}  // namespace

QuietStandardOutput::QuietStandardOutput() {
    // Text buffered so far was printed before the silence began; unflushed, it would end up in the
    // null device.
    std::cout.flush();
    std::fflush(stdout);
    saved_ = silence(_fileno(stdout));
}

QuietStandardOutput::~QuietStandardOutput() {
    // Text buffered during the silence must leave before the descriptor is restored, or it would
    // appear on the real output.
    std::cout.flush();
    std::fflush(stdout);
    restore(_fileno(stdout), saved_);
}

QuietStandardError::QuietStandardError() {
    std::cerr.flush();
    std::fflush(stderr);
    saved_ = silence(_fileno(stderr));
}

QuietStandardError::~QuietStandardError() {
    std::fflush(stderr);
    restore(_fileno(stderr), saved_);
}

std::string shellQuoted(const std::string& argument) {
    if (argument.find_first_of(" \t&|<>^%()\"") == std::string::npos && !argument.empty()) return argument;
    return "\"" + argument + "\"";  // Windows paths hold no double quote
}
#else
bool standardOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }
bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

namespace {
int silence(int descriptor) {
    const int saved = dup(descriptor);
    // The close-on-exec flag stays with this temporary descriptor: dup2 does not copy it, so child
    // processes still inherit the silenced stream.
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, descriptor);
        close(null);
    }
    return saved;
}
void restore(int descriptor, int saved) {
    if (saved >= 0) {
        dup2(saved, descriptor);
        close(saved);
    }
}
}  // namespace

QuietStandardOutput::QuietStandardOutput() {
    std::cout.flush();
    std::fflush(stdout);
    saved_ = silence(STDOUT_FILENO);
}

QuietStandardOutput::~QuietStandardOutput() {
    std::cout.flush();
    std::fflush(stdout);
    restore(STDOUT_FILENO, saved_);
}

QuietStandardError::QuietStandardError() {
    std::cerr.flush();
    std::fflush(stderr);
    saved_ = silence(STDERR_FILENO);
}

QuietStandardError::~QuietStandardError() {
    std::fflush(stderr);
    restore(STDERR_FILENO, saved_);
}

std::string shellQuoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                        "0123456789-_./=:,+%@") == std::string::npos) {
        return argument;
    }
    std::string quoted = "'";
    for (const char c : argument) {
        // Nothing can be escaped inside single quotes, so the quoting closes, adds an escaped
        // quote and reopens: it's becomes 'it'\''s'.
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}
#endif

}  // namespace orv
