#pragma once
// Reading shader sources from disk. No GL here: the program build lives in shader.h.
#include <string>

namespace orv {

// The whole file byte for byte, with no line-end translation.
// Throws std::system_error carrying the system's reason (errno of the failed open
// or read); the message names the path.
std::string readFileContents(const char* path);

// The whole file as text. Line ends come out as "\n" on every platform (CR LF
// pairs lose their CR), as a text-mode read does on the demo's home platform.
// A file that cannot be opened gives "Failed to open shader file: <path>" on
// standard error and empty text.
std::string loadShaderSource(const char* path);

}  // namespace orv
