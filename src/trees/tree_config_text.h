#pragma once
// The part of the tree configuration file that both of its readers share: the
// progress line, the scan that sorts lines into settings, rules and bad lines,
// and the failure messages. Each reader runs its own scan and prints its own
// messages, so a faulty file is reported once per reader.
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "config/settings_text.h"

namespace orv {

inline constexpr std::string_view kTreeConfigErrorPrefix = "Error while loading tree config: ";
inline constexpr std::string_view kTreeConfigBadLinesMessage =
    "Warning: tree config file included bad lines, those lines were ignored.";

using TreeSettings = SettingsMap;

// One rule line: its number in the file (from 1), its text and the text before
// and after the first "->".
struct TreeRuleLine {
    std::size_t number;
    std::string_view text;
    std::string_view predecessor;
    std::string_view production;
};

// Called for every rule line. Returns false when the rule is not acceptable; the
// line then counts as bad.
using TreeRuleHandler = std::function<bool(const TreeRuleLine& rule)>;

// Writes "Loading tree config.", reads every line of the file at path, stores
// settings (a later key replaces an earlier one) and hands rules to onRule. After
// the whole file, reports a missing file or any bad line in the two-line form.
// Returns false if the file could not be opened.
bool scanTreeConfig(const std::string& path, std::ostream& out, TreeSettings& settings,
                    const TreeRuleHandler& onRule);

}  // namespace orv
