#include "trees/tree_string.h"

namespace orv {

std::string treeString;

std::string deriveTreeString(const std::string& path, std::ostream& out, std::size_t maxBytes) {
    LSystem system(path, out);
    system.derive(maxBytes, out);
    return std::move(system.current);
}

}  // namespace orv
