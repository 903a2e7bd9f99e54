/*
 * Turns configuration text into classified lines, key and value pieces, and checked numbers. A
 * reader can take each line from forEachLine, sort it with classifyLine, cut a setting with
 * splitAtFirst and hand the value to a parse function, whose error conversionFailureMessage words
 * and reportLoadFailure prints. The line and split views point into text owned elsewhere, so they
 * must not outlive it.
 */
#include "config/settings_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/text_file.h"

namespace orv {

LineKind classifyLine(std::string_view line, bool rulesAllowed) {
    if (line.empty()) return LineKind::Empty;
    if (line.front() == '#') return LineKind::Comment;
    if (line.find('=') != std::string_view::npos) return LineKind::Setting;
    if (rulesAllowed && line.find("->") != std::string_view::npos) return LineKind::Rule;
    return LineKind::Bad;
}

SplitLine splitAtFirst(std::string_view line, std::string_view separator) {
    const auto at = line.find(separator);
    if (at == std::string_view::npos) return {line, {}};
    // Later separators stay in the second part: "a=b=c" cut at "=" gives "a" and "b=c".
    return {line.substr(0, at), line.substr(at + separator.size())};
}

bool forEachLine(const std::string& path, const std::function<void(std::string_view)>& onLine) {
    std::ifstream in;
    if (!openTextFile(in, path)) return false;
    std::string line;
    while (std::getline(in, line)) {
        std::string_view view = line;
        // A carriage return belongs to the line end only when a line feed follows.
        if (!in.eof() && !view.empty() && view.back() == '\r') view.remove_suffix(1);
        // The view lasts just for this call, since the next getline overwrites the buffer; a
        // callback that keeps the text must copy it.
        onLine(view);
    }
    // Reaching the end of the file does not set the bad bit, so false here means a read error,
    // after some lines may already have been delivered.
    return !in.bad();
}

std::optional<std::string> readWholeTextFile(const std::string& path) {
    std::ifstream in;
    if (!openTextFile(in, path)) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

void forEachLineOf(std::string_view text, const std::function<void(std::string_view)>& onLine) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        onLine(line);
        // Dropping the line feed along with its line means "a\n" gives one line and no empty one
        // after it, as getline does.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

IntResult parseLeadingInt(std::string_view text) {
    const std::string copy(text);  // strtol needs a terminated string
    const char* begin = copy.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin) return {0, ParseError::NotANumber};
    // Both tests are needed because long may be 32 or 64 bits wide: 3000000000 sets ERANGE in the
    // first case and fails the INT32_MAX comparison in the second.
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return {0, ParseError::OutOfRange};
    return {static_cast<std::int32_t>(value), std::nullopt};
}

FloatResult parseLeadingFloat(std::string_view text) {
    const std::string copy(text);
    const char* begin = copy.c_str();
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(begin, &end);
    if (end == begin) return {0.0f, ParseError::NotANumber};
    // Underflow to a tiny or zero value is harmless; overflow, "inf" and "nan" are not.
    if (!std::isfinite(value)) return {0.0f, ParseError::OutOfRange};
    return {value, std::nullopt};
}

std::string conversionFailureMessage(std::string_view key, std::string_view value, ParseError error) {
    // For key width, the value abc gives: Value of "width" is not a number: "abc".
    std::string message = error == ParseError::NotANumber ? "Value of \"" : "Value out of range for \"";
    message += key;
    message += error == ParseError::NotANumber ? "\" is not a number: \"" : "\": \"";
    message += value;
    message += "\"";
    return message;
}

void reportLoadFailure(std::ostream& out, std::string_view errorPrefix, std::string_view message) {
    out << errorPrefix << message << '\n' << kDefaultsLine << '\n';
    out.flush();
}

}  // namespace orv
