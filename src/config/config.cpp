#include "config/config.h"

#include "config/settings_text.h"

namespace orv {

namespace {

constexpr std::string_view kErrorPrefix = "Error while loading config: ";

// Reads the file into rawPairs; returns the failure message, or empty on success.
std::string loadPairs(const std::string& path, std::unordered_map<std::string, std::string>& pairs) {
    bool sawBadLine = false;
    const bool opened = forEachLine(path, [&](std::string_view line) {
        switch (classifyLine(line, /*rulesAllowed=*/false)) {
        case LineKind::Setting: {
            const auto [key, value] = splitAtFirst(line, "=");
            pairs[std::string(key)] = std::string(value);
            break;
        }
        case LineKind::Bad: sawBadLine = true; break;
        default: break;
        }
    });
    if (!opened) return "Could not open file at: " + path;
    if (sawBadLine) return "Warning: config file included bad lines, those lines were ignored.";
    return {};
}

}  // namespace

Config::Config() : Config(kConfigPath) {}

Config::Config(const std::string& path, std::ostream& out) {
    out << "Loading config." << std::endl;
    if (const std::string failure = loadPairs(path, rawPairs); !failure.empty()) {
        reportLoadFailure(out, kErrorPrefix, failure);
    }
    convertSetting(rawPairs, "width", width, parseLeadingInt, out, kErrorPrefix);
    convertSetting(rawPairs, "height", height, parseLeadingInt, out, kErrorPrefix);
    convertSetting(rawPairs, "nearZ", nearZ, parseLeadingFloat, out, kErrorPrefix);
    convertSetting(rawPairs, "farZ", farZ, parseLeadingFloat, out, kErrorPrefix);
    convertSetting(rawPairs, "FOV", FOV, parseLeadingFloat, out, kErrorPrefix);
    convertSetting(rawPairs, "leafSwitch", leafSwitch, parseLeadingFloat, out, kErrorPrefix);
    if (const auto it = rawPairs.find("treeConfigPath"); it != rawPairs.end()) treeConfigPath = it->second;
    std::int32_t glDebugValue = glDebug ? 1 : 0;
    convertSetting(rawPairs, "glDebug", glDebugValue, parseLeadingInt, out, kErrorPrefix);
    glDebug = glDebugValue != 0;
    std::int32_t soundtrackValue = soundtrack ? 1 : 0;
    convertSetting(rawPairs, "soundtrack", soundtrackValue, parseLeadingInt, out, kErrorPrefix);
    soundtrack = soundtrackValue != 0;
}

}  // namespace orv
