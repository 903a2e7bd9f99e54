#include "config/config.h"

#include <cmath>
#include <sstream>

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

// The value as the file wrote it, or as the number it holds now.
std::string shown(const std::unordered_map<std::string, std::string>& pairs, const std::string& key, float value) {
    if (const auto it = pairs.find(key); it != pairs.end()) return it->second;
    std::ostringstream text;
    text << value;
    return text.str();
}

// A projection these values give is no picture (every depth 1, a singular
// inverse, a flat or inside-out frustum): one line, and the default instead.
void keepDrawable(const std::unordered_map<std::string, std::string>& pairs, const std::string& key, float& value,
                  float fallback, bool drawable, std::string_view rule, std::ostream& out) {
    if (drawable) return;
    out << kErrorPrefix << key << '=' << shown(pairs, key, value) << " cannot draw (" << rule
        << "); using the default " << fallback << std::endl;
    value = fallback;
}

// Converts key's value, if the file gives one, into field when allowed takes it.
// A value that is not a number is reported as for every key; a number that is
// not one of those the key takes gets one line naming them. The field keeps its
// value either way.
template <typename Allowed>
void convertChoice(const std::unordered_map<std::string, std::string>& pairs, const std::string& key,
                   std::int32_t& field, Allowed allowed, std::string_view choices, std::ostream& out) {
    const auto it = pairs.find(key);
    if (it == pairs.end()) return;
    const IntResult result = parseLeadingInt(it->second);
    if (result.error) {
        reportLoadFailure(out, kErrorPrefix, conversionFailureMessage(key, it->second, *result.error));
    } else if (!allowed(result.value)) {
        out << kErrorPrefix << key << '=' << it->second << " is not " << choices << "; using the default " << field
            << std::endl;
    } else {
        field = result.value;
    }
}

}  // namespace

bool isSampleCount(std::int32_t samples) { return samples == 0 || samples == 2 || samples == 4 || samples == 8; }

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
    keepDrawable(rawPairs, "nearZ", nearZ, kDefaultNearZ, std::isfinite(nearZ) && nearZ > 0.0f, "it must be above 0",
                 out);
    if (!(std::isfinite(farZ) && farZ > nearZ)) {
        // The default far plane may not be beyond a large near plane: then both go back.
        if (kDefaultFarZ <= nearZ) {
            keepDrawable(rawPairs, "nearZ", nearZ, kDefaultNearZ, false, "farZ must be beyond it", out);
        }
        keepDrawable(rawPairs, "farZ", farZ, kDefaultFarZ, false, "it must be above nearZ", out);
    }
    keepDrawable(rawPairs, "FOV", FOV, kDefaultFOV, std::isfinite(FOV) && FOV > 0.0f && FOV < 180.0f,
                 "it must be between 0 and 180 degrees", out);
    if (const auto it = rawPairs.find("treeConfigPath"); it != rawPairs.end()) treeConfigPath = it->second;
    std::int32_t glDebugValue = glDebug ? 1 : 0;
    convertSetting(rawPairs, "glDebug", glDebugValue, parseLeadingInt, out, kErrorPrefix);
    glDebug = glDebugValue != 0;
    std::int32_t soundtrackValue = soundtrack ? 1 : 0;
    convertSetting(rawPairs, "soundtrack", soundtrackValue, parseLeadingInt, out, kErrorPrefix);
    soundtrack = soundtrackValue != 0;
    convertChoice(rawPairs, "antialiasing", antialiasing, isSampleCount, "0, 2, 4 or 8", out);
    std::int32_t shadowsValue = shadows ? 1 : 0;
    convertChoice(rawPairs, "shadows", shadowsValue, [](std::int32_t v) { return v == 0 || v == 1; }, "0 or 1", out);
    shadows = shadowsValue == 1;
}

}  // namespace orv
