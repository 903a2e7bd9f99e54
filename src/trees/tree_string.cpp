/*
 * Loads an L-system from a rules file, derives it, then takes its modules.
 */
#include "trees/tree_string.h"

namespace orv {

ModuleString treeString;

ModuleString deriveTreeString(const std::string& path, std::ostream& out, std::size_t maxBytes) {
    LSystem system(path, out);
    system.derive(maxBytes, out);
    return system.takeModules();
}

}  // namespace orv
