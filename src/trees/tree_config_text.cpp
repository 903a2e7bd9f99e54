#include "trees/tree_config_text.h"

#include "config/settings_text.h"

namespace orv {

bool scanTreeConfig(const std::string& path, std::ostream& out, TreeSettings& settings,
                    const TreeRuleHandler& onRule) {
    out << "Loading tree config." << std::endl;
    bool sawBadLine = false;
    std::size_t lineNumber = 0;
    const bool opened = forEachLine(path, [&](std::string_view line) {
        ++lineNumber;
        switch (classifyLine(line, /*rulesAllowed=*/true)) {
        case LineKind::Setting: {
            const auto [key, value] = splitAtFirst(line, "=");
            settings.insert_or_assign(std::string(key), std::string(value));
            break;
        }
        case LineKind::Rule: {
            const auto [predecessor, production] = splitAtFirst(line, "->");
            if (!onRule({lineNumber, line, predecessor, production})) sawBadLine = true;
            break;
        }
        case LineKind::Bad: sawBadLine = true; break;
        case LineKind::Empty:
        case LineKind::Comment: break;
        }
    });
    if (!opened) {
        reportLoadFailure(out, kTreeConfigErrorPrefix, "Could not open file at: " + path);
    } else if (sawBadLine) {
        reportLoadFailure(out, kTreeConfigErrorPrefix, kTreeConfigBadLinesMessage);
    }
    return opened;
}

}  // namespace orv
