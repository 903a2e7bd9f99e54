/*
 * Turns the GL driver's debug messages into single lines on standard error. printGlDebugMessages()
 * registers printMessage() with the current context; from then on the driver calls it with raw
 * enums and text, and describeGlDebugMessage() builds the line. The formatting itself makes no GL
 * call, so it also works without a context.
 */
#include "render/gl_debug.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

namespace orv {

namespace {

// Pads to at least four digits: 1 gives 0x0001. A full 32-bit value takes eight digits, which with
// the prefix and terminator is 11 of the 16 bytes.
std::string enumName(std::uint32_t value) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(value));
    return hex;
}

std::string sourceName(std::uint32_t source) {
    switch (source) {
    case GL_DEBUG_SOURCE_API: return "API";
    case GL_DEBUG_SOURCE_WINDOW_SYSTEM: return "WINDOW_SYSTEM";
    case GL_DEBUG_SOURCE_SHADER_COMPILER: return "SHADER_COMPILER";
    case GL_DEBUG_SOURCE_THIRD_PARTY: return "THIRD_PARTY";
    case GL_DEBUG_SOURCE_APPLICATION: return "APPLICATION";
    case GL_DEBUG_SOURCE_OTHER: return "OTHER";
    default: return enumName(source);
    }
}

std::string typeName(std::uint32_t type) {
    switch (type) {
    case GL_DEBUG_TYPE_ERROR: return "ERROR";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "DEPRECATED_BEHAVIOR";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "UNDEFINED_BEHAVIOR";
    case GL_DEBUG_TYPE_PORTABILITY: return "PORTABILITY";
    case GL_DEBUG_TYPE_PERFORMANCE: return "PERFORMANCE";
    case GL_DEBUG_TYPE_MARKER: return "MARKER";
    case GL_DEBUG_TYPE_PUSH_GROUP: return "PUSH_GROUP";
    case GL_DEBUG_TYPE_POP_GROUP: return "POP_GROUP";
    case GL_DEBUG_TYPE_OTHER: return "OTHER";
    default: return enumName(type);
    }
}

std::string severityName(std::uint32_t severity) {
    switch (severity) {
    case GL_DEBUG_SEVERITY_HIGH: return "HIGH";
    case GL_DEBUG_SEVERITY_MEDIUM: return "MEDIUM";
    case GL_DEBUG_SEVERITY_LOW: return "LOW";
    case GL_DEBUG_SEVERITY_NOTIFICATION: return "NOTIFICATION";
    default: return enumName(severity);
    }
}

// GLAPIENTRY gives the function the calling convention the driver uses for callbacks; without it
// the types would not match on 32-bit Windows.
void GLAPIENTRY printMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                             const GLchar* message, const void*) {
    // Some drivers pass no length; the text is terminated either way.
    const std::size_t size = length >= 0 ? static_cast<std::size_t>(length) : std::strlen(message);
    // The callback receives id before severity, the description takes severity before id. The line
    // feed is added here so that the whole line goes out in one fputs.
    const std::string line = describeGlDebugMessage(source, type, severity, id, {message, size}) + '\n';
    std::fputs(line.c_str(), stderr);
}

}  // namespace

std::string describeGlDebugMessage(std::uint32_t source, std::uint32_t type, std::uint32_t severity,
                                   std::uint32_t id, std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::string line = "GL debug: source=" + sourceName(source) + " type=" + typeName(type) +
                       " severity=" + severityName(severity) + " id=" + std::to_string(id) + ": ";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR LF pair is one break: the CR is skipped and the LF writes the separator, so
        // "a\r\nb" gives "a | b". A lone CR or LF counts as a break too, and two LFs give two
        // separators.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n' || text[i] == '\r') {
            line += " | ";
        } else {
            line += text[i];
        }
    }
    return line;
}

void printGlDebugMessages() {
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    // Only a notice: the callback is installed all the same, since a context without the flag may
    // still report something.
    if ((flags & GL_CONTEXT_FLAG_DEBUG_BIT) == 0) {
        std::fputs("GL debug: the driver gave no debug context; it may report few messages or none\n", stderr);
    }
    glEnable(GL_DEBUG_OUTPUT);
    // Synchronous: the message comes inside the call that caused it, so a
    // debugger's stack shows that call.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(printMessage, nullptr);
}

}  // namespace orv
