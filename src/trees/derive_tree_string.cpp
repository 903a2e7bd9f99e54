// Kept apart from the rest of the derivation: this is the only part that reads the
// global configuration, so code that derives from an explicit path does not pull
// in the configuration record and its start-up read.
#include "config/config.h"
#include "trees/tree_string.h"

namespace orv {

void deriveTreeString() { treeString = deriveTreeString(config.treeConfigPath); }

}  // namespace orv
