#pragma once
// The line format shared by the configuration files: empty lines, "#" comments,
// "key=value" settings, "X->production" rules (tree file only) and bad lines.
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orv {

enum class LineKind { Empty, Comment, Setting, Rule, Bad };

// Kinds are tested in the order of the enum: a line holding both "=" and "->" is
// a setting. Rules are recognised only when rulesAllowed is set.
LineKind classifyLine(std::string_view line, bool rulesAllowed);

struct SplitLine {
    std::string_view before;  // text before the first separator, untrimmed
    std::string_view after;   // everything after it, untrimmed
};
SplitLine splitAtFirst(std::string_view line, std::string_view separator);

// Calls onLine for every line of the file, without its line feed and without a
// carriage return just before it. Returns false if the file could not be opened.
bool forEachLine(const std::string& path, const std::function<void(std::string_view)>& onLine);

// The whole text of the file as forEachLine reads it (without a byte-order mark),
// for a tool that reads a file once and hands its text to several readers;
// empty when the file cannot be opened or read.
std::optional<std::string> readWholeTextFile(const std::string& path);

// The lines forEachLine gives for a file that holds text.
void forEachLineOf(std::string_view text, const std::function<void(std::string_view)>& onLine);

// Conversions in the manner of the standard string-to-number functions: leading
// white space skipped, optional sign, the longest number read, trailing text
// ignored. Empty when the text does not start with a number or the number is out
// of range (for floats: overflows or is not finite).
enum class ParseError { NotANumber, OutOfRange };
struct IntResult {
    std::int32_t value = 0;
    std::optional<ParseError> error;
};
struct FloatResult {
    float value = 0.0f;
    std::optional<ParseError> error;
};
IntResult parseLeadingInt(std::string_view text);
FloatResult parseLeadingFloat(std::string_view text);

// The message for a value that could not be converted, naming key and value.
std::string conversionFailureMessage(std::string_view key, std::string_view value, ParseError error);

// The two-line report of a failed load: "<errorPrefix><message>" and the line
// about defaults. Flushed.
void reportLoadFailure(std::ostream& out, std::string_view errorPrefix, std::string_view message);

// Settings read from a file: value text by key text.
using SettingsMap = std::unordered_map<std::string, std::string>;

// Converts the value stored under key, if any, into field with parse
// (parseLeadingInt or parseLeadingFloat). A value that does not convert is
// reported in the two-line form under errorPrefix and field keeps its value.
template <typename Field, typename Parse>
void convertSetting(const SettingsMap& settings, const std::string& key, Field& field, Parse parse,
                    std::ostream& out, std::string_view errorPrefix);

inline constexpr std::string_view kDefaultsLine =
    "Will proceed to load default values for unhandled variables.";

template <typename Field, typename Parse>
void convertSetting(const SettingsMap& settings, const std::string& key, Field& field, Parse parse,
                    std::ostream& out, std::string_view errorPrefix) {
    const auto it = settings.find(key);
    if (it == settings.end()) return;
    const auto result = parse(it->second);
    if (result.error) {
        reportLoadFailure(out, errorPrefix, conversionFailureMessage(key, it->second, *result.error));
        return;
    }
    field = result.value;
}

}  // namespace orv
