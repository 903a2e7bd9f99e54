#include "support/source_paths.h"

namespace orv::test {

std::string sourceDir() { return ORVENNA_SOURCE_DIR; }

// The folders are joined to the configured source root by literal concatenation while compiling.
std::string dataDir() { return ORVENNA_SOURCE_DIR "/data"; }

std::string testDir(std::string_view module) { return ORVENNA_SOURCE_DIR "/tests/" + std::string(module); }

}  // namespace orv::test
