#pragma once
// The debug output of the current GL context in words: what the GL tests report
// and what a user with a misbehaving driver sends us (glDebug=1 in config.txt,
// --gl-debug for the capture tool).
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// One line, without a line feed: "GL debug: source=API type=ERROR
// severity=HIGH id=1: text". The values are the GL_DEBUG_* enums (an unknown
// one shows in hex); the text's line breaks become " | " so that a shader log
// stays on its message's line.
std::string describeGlDebugMessage(std::uint32_t source, std::uint32_t type, std::uint32_t severity,
                                   std::uint32_t id, std::string_view text);

// Prints every message of the current context's debug output on standard
// error, one line each, during the GL call that caused it. A context created
// without the debug flag may say little or nothing: a line on standard error
// says so then.
void printGlDebugMessages();

}  // namespace orv
