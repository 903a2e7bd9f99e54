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

template <typename Field, typename Parse>
void fill(const std::unordered_map<std::string, std::string>& pairs, const char* key, Field& field,
          Parse parse, std::ostream& out) {
    const auto it = pairs.find(key);
    if (it == pairs.end()) return;
    const auto result = parse(it->second);
    if (result.error) {
        reportLoadFailure(out, kErrorPrefix, conversionFailureMessage(key, it->second, *result.error));
        return;
    }
    field = result.value;
}

}  // namespace

Config::Config() : Config(kConfigPath) {}

Config::Config(const std::string& path, std::ostream& out) {
    out << "Loading config." << std::endl;
    if (const std::string failure = loadPairs(path, rawPairs); !failure.empty()) {
        reportLoadFailure(out, kErrorPrefix, failure);
    }
    fill(rawPairs, "width", width, parseLeadingInt, out);
    fill(rawPairs, "height", height, parseLeadingInt, out);
    fill(rawPairs, "nearZ", nearZ, parseLeadingFloat, out);
    fill(rawPairs, "farZ", farZ, parseLeadingFloat, out);
    fill(rawPairs, "FOV", FOV, parseLeadingFloat, out);
    fill(rawPairs, "leafSwitch", leafSwitch, parseLeadingFloat, out);
    if (const auto it = rawPairs.find("treeConfigPath"); it != rawPairs.end()) treeConfigPath = it->second;
}

}  // namespace orv
